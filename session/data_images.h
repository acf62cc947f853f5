// The data memories a step history holds, numbered in the order they came, in chunks that are
// kept for reuse: once a history is full, adding an image allocates nothing. An image never moves
// while it is held, so the recording thread writes the next ones while readers look at older
// ones; only adding or dropping a chunk changes what readers index, and the caller holds its lock
// for that (`growing` says when).
#pragma once

#include "isa/state_record.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class DataImages {
  public:
    // Images a chunk: 16 KB.
    static constexpr std::size_t chunkSize = 64;

    // The images numbered `first()` to `end() - 1` are held.
    std::uint64_t first() const { return first_; }
    std::uint64_t end() const { return end_; }
    bool empty() const { return first_ == end_; }
    const DataMemoryImage &operator[](std::uint64_t number) const {
        const std::uint64_t at = number - base;
        return chunks[static_cast<std::size_t>(at / chunkSize)][at % chunkSize];
    }

    // Whether the next image needs a new chunk (to be made under the readers' lock, by `grow`).
    bool growing() const { return end_ - base == chunks.size() * chunkSize; }
    void grow();
    // The place of the next image, numbered `end()`: written, then taken by `add`.
    DataMemoryImage &staged() {
        const std::uint64_t at = end_ - base;
        return chunks[static_cast<std::size_t>(at / chunkSize)][at % chunkSize];
    }
    void add() { ++end_; }

    // The images before `number` are no longer held (at least the newest stays).
    void dropBefore(std::uint64_t number);
    // Those from `number` on are forgotten.
    void truncate(std::uint64_t number) { end_ = number < first_ ? first_ : number; }
    // None held; the next is numbered `number`, the memory is given back.
    void reset(std::uint64_t number);

  private:
    using Chunk = std::unique_ptr<DataMemoryImage[]>;
    std::deque<Chunk> chunks; // the first holds the images numbered from `base`
    std::vector<Chunk> spare; // dropped, for reuse
    std::uint64_t base = 0;
    std::uint64_t first_ = 0;
    std::uint64_t end_ = 0;
};
