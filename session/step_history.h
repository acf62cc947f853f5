// What the session has run since the program was started, step by step, so that it can go
// back. Where the machine copies its state, every step keeps a snapshot of the machine before
// it; everywhere the requests are kept too, to be replayed on a board started over, as long as
// nothing the requests do not repeat (the free clock, a hand edit) has happened in between.
// A run's thread adds steps while the window reads rows: everything here is guarded. A step is
// kept small (its state record and the registers a state read does not show; a data memory only
// where it differs from the step before's), so that recording costs a run next to nothing.
#pragma once

#include "board/machine.h"
#include "present/history_row.h"
#include "session/advance.h"
#include "session/request_runs.h"
#include "session/run_control.h"
#include "session/session_error.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class StepHistory {
  public:
    // The newest steps held; older ones can no longer be gone back to.
    static constexpr std::size_t capacity = 100000;

    struct Step {
        MachineState before;      // the state read before the step
        std::uint64_t cycles = 0; // the counters before it
        std::uint64_t instructions = 0;
        StepKind kind = StepKind::instruction;
        bool saved = false; // `snapshot` holds the machine before the step
        MachineSnapshot snapshot;
    };

    // The program starts from `data`: what came before cannot be gone back to.
    void restart(const DataMemoryImage &startData);
    // Something the requests do not repeat has happened: replay is refused, saying `why`.
    void spoil(SessionError why);
    SessionError replayRefusal() const;
    const DataMemoryImage &startData() const { return startData_; }

    // Before a step: what there is to keep of it, from `state` (the last read) and the counters.
    void prepare(StepKind kind, const MachineState &state, const RunControl &counters);
    // The same from the parts of the state and the counters' values: a batch run in the model
    // counts on its own.
    void prepare(StepKind kind, const StateRecord &record, const DataMemoryImage &data,
                 std::uint64_t cycles, std::uint64_t instructions);
    // The step's request went through: it is kept, with the registers `machine` found before
    // it, where it keeps them. `after`: the state read that followed, if it came.
    void add(Machine &machine, const MachineState *after);
    // The same with the registers before the step (null where the machine does not copy its
    // state) and the state after it in parts (both null where no read came).
    void add(const MachineRegisters *before, const StateRecord *afterRecord,
             const DataMemoryImage *afterData);
    // A run's steps are handed over to the readers a batch at a time, which spares the lock
    // for most of them; turned off, what is batched is handed over. Meanwhile each step starts
    // from the state the step before read, untouched (a run's steps, one after another): its
    // data memory is known to be the newest image without a look.
    void setBatching(bool on);

    std::size_t size() const;
    Step at(std::size_t index) const;
    // The step held at `index` as the history window lists it: the state reads around it.
    HistoryStep row(std::size_t index) const;
    // Requests since the start before the step held at `index`.
    std::uint64_t requestsBefore(std::size_t index) const;
    std::vector<StepKind> requests() const;
    // Back to where the first `requests` since the start left the machine: the steps after
    // them are forgotten.
    void rewind(std::uint64_t requests);

  private:
    // Where a step's registers before it are kept.
    enum class Saved : std::uint8_t {
        none,  // not at all: the machine does not copy its state
        shown, // as its state read shows them, but for the rest (in `Kept`)
        apart, // in `unshown`: the machine ran between the state read and the step
    };
    // The registers no state read shows.
    struct Rest {
        std::uint8_t switches = 0;
        std::uint8_t buttons = 0;
        unit_phase phase = unit_phase::wait;
        std::uint8_t microStep = 0; // an instruction has at most 16 cycles
        bool clockRunning = false;
    };
    // One step as held: a cache line, so that the steps of a run cost little memory traffic.
    struct Kept {
        StateRecord record{};
        std::uint64_t cycles = 0;
        std::uint64_t instructions = 0;
        // Its data memory's number (as `images` counts), the low bits: the images held span
        // far fewer numbers.
        std::uint32_t image = 0;
        Rest rest;
        StepKind kind = StepKind::instruction;
        Saved saved = Saved::none;
    };
    static_assert(sizeof(Kept) <= 64);

    // A run's steps are written straight into the ring, past the steps held, and handed over
    // to the readers a batch (of one kind) at a time. The ring grows a chunk at a time as steps
    // come: a history never filled costs little memory, and nothing at the start.
    static constexpr std::size_t batchSize = 64;
    static constexpr std::size_t chunkSize = 4096;
    static constexpr std::size_t chunkCount = (capacity + batchSize + chunkSize - 1) / chunkSize;
    static constexpr std::size_t slots = chunkCount * chunkSize;

    // The steps held, oldest first: index i is in slot (oldest + i) % slots.
    const Kept &held(std::size_t index) const {
        const std::size_t slot = (oldest + index) % slots;
        return chunks[slot / chunkSize][slot % chunkSize];
    }
    std::uint64_t imageOf(const Kept &kept) const {
        return firstImage + static_cast<std::uint32_t>(kept.image - firstImage);
    }
    const DataMemoryImage &image(const Kept &kept) const {
        return images[static_cast<std::size_t>(imageOf(kept) - firstImage)];
    }
    MachineState stateBefore(std::size_t index) const;
    // The registers before the step where they are `shown`: those its record shows, and the rest.
    static MachineRegisters registersBefore(const Kept &kept);
    // The batched steps join those held (under the lock).
    void handOver();
    // After `images` changed at its end.
    void imagesChanged() {
        newestData = images.empty() ? nullptr : &images.back();
        newestImage = firstImage + images.size() - 1;
    }

    mutable std::mutex mutex;
    // The readers look only at the slots of the steps held, which the recording thread leaves
    // alone; a chunk is only made where no step is held yet.
    std::array<std::unique_ptr<Kept[]>, chunkCount> chunks;
    std::size_t oldest = 0;
    std::size_t count = 0;
    std::size_t next = 0;      // the slot after the steps held and batched
    Kept *pending = nullptr;   // prepared, not added yet
    bool pendingImage = false; // ... and its data memory is not the newest image
    DataMemoryImage pendingData{};
    std::deque<DataMemoryImage> images; // the data memories of the steps held, each once
    std::uint64_t firstImage = 0;       // the number of images.front()
    // The newest image and its number (one before `firstImage` where there is none), kept as
    // `images` changes at its end: a step looks at them without the deque's arithmetic.
    const DataMemoryImage *newestData = nullptr;
    std::uint64_t newestImage = 0;
    // The registers of the steps held whose `saved` is `apart`, by the requests before them.
    std::deque<std::pair<std::uint64_t, MachineRegisters>> unshown;
    RequestRuns requested; // every request since the start, for replay
    StateRecord newest{};  // read after the last step; its data memory is the newest image
    // Added, not handed over yet; their images are in `images` already.
    std::size_t batched = 0;
    StepKind batchKind = StepKind::instruction;
    StateRecord batchNewest{};
    bool batching = false;
    bool chained = false; // batching, and the last step's state read came
    DataMemoryImage startData_{};
    SessionError spoiled = SessionError::none;
};
