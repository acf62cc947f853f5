// What the session has run since the program was started, step by step, so that it can go
// back. Where the machine copies its state, every step keeps a snapshot of the machine before
// it; everywhere the requests are kept too, to be replayed on a board started over, as long as
// nothing the requests do not repeat (the free clock, a hand edit) has happened in between.
// A run's thread adds steps while the window reads rows: everything here is guarded. A step is
// kept small (registers and state record; a data memory only where it differs from the step
// before's), so that recording costs a run next to nothing.
#pragma once

#include "advance.h"
#include "machine.h"
#include "request_runs.h"
#include "run_control.h"
#include "session_error.h"
#include "state_changes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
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

    // One line of the history window: the instruction count, the instruction and its
    // address, what the step changed.
    struct Row {
        std::uint64_t instruction = 0;
        std::uint8_t pc = 0;
        std::uint16_t ir = 0;
        bool cycle = false; // one cycle of the instruction, not all of it
        std::vector<StateChange> changes;
    };

    // The program starts from `data`: what came before cannot be gone back to.
    void restart(const DataMemoryImage &startData);
    // Something the requests do not repeat has happened: replay is refused, saying `why`.
    void spoil(SessionError why);
    SessionError replayRefusal() const;
    const DataMemoryImage &startData() const { return startData_; }

    // Before a step: what there is to keep of it, from `state` (the last read) and the counters.
    void prepare(StepKind kind, const MachineState &state, const RunControl &counters);
    // The step's request went through: it is kept, with the registers `machine` found before
    // it, where it keeps them. `after`: the state read that followed, if it came.
    void add(Machine &machine, const MachineState *after);
    // A run's steps are handed over to the readers a batch at a time, which spares the lock
    // for most of them; turned off, what is batched is handed over.
    void setBatching(bool on);

    std::size_t size() const;
    Step at(std::size_t index) const;
    Row row(std::size_t index) const;
    // Requests since the start before the step held at `index`.
    std::uint64_t requestsBefore(std::size_t index) const;
    std::vector<StepKind> requests() const;
    // Back to where the first `requests` since the start left the machine: the steps after
    // them are forgotten.
    void rewind(std::uint64_t requests);

  private:
    struct Kept {
        StateRecord record{};
        std::uint64_t cycles = 0;
        std::uint64_t instructions = 0;
        std::uint64_t image = 0; // its data memory, numbered as `images` counts them
        MachineRegisters registers;
        StepKind kind = StepKind::instruction;
        bool saved = false; // `registers` holds the machine's before the step
    };

    // The steps held, oldest first: index i is at (oldest + i) % capacity.
    const Kept &held(std::size_t index) const { return ring[(oldest + index) % capacity]; }
    const DataMemoryImage &image(std::uint64_t number) const {
        return images[static_cast<std::size_t>(number - firstImage)];
    }
    MachineState stateBefore(std::size_t index) const;
    // The batched steps join those held (under the lock).
    void handOver();

    mutable std::mutex mutex;
    // Made whole at once, so that a run's steps find their memory there already (a page's
    // first touch costs more than a step).
    std::vector<Kept> ring = std::vector<Kept>(capacity);
    std::size_t oldest = 0;
    std::size_t count = 0;
    Kept pending;              // prepared, not added yet
    bool pendingImage = false; // ... and its data memory is not the newest image
    DataMemoryImage pendingData{};
    std::deque<DataMemoryImage> images; // the data memories of the steps held, each once
    std::uint64_t firstImage = 0;       // the number of images.front()
    RequestRuns requested;              // every request since the start, for replay
    StateRecord newest{}; // read after the last step; its data memory is the newest image
    // Added, not handed over yet; their images are in `images` already.
    std::array<Kept, 64> batch{};
    std::size_t batched = 0;
    StateRecord batchNewest{};
    bool batching = false;
    DataMemoryImage startData_{};
    SessionError spoiled = SessionError::none;
};
