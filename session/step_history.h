// What the session has run since the program was started, step by step, so that it can go
// back. Where the machine copies its state, every step keeps a snapshot of the machine before
// it; everywhere the requests are kept too, to be replayed on a board started over, as long as
// nothing the requests do not repeat (the free clock, a hand edit) has happened in between.
// A run's thread adds steps while the window reads rows: everything here is guarded. A step is
// kept small (its state record and the registers a state read does not show; a data memory only
// where it differs from the step before's), so that recording costs a run next to nothing.
#pragma once

#include "board/machine.h"
#include "isa/control_word.h"
#include "isa/isa.h"
#include "present/history_row.h"
#include "session/advance.h"
#include "session/data_images.h"
#include "session/request_runs.h"
#include "session/run_control.h"
#include "session/session_error.h"
#include "sim/processor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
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
    // The free clock goes on: replay is refused, and what it runs is kept nowhere, so that the
    // steps before it are no step back away. Where it has, the requests made before it.
    void freeClockStarts();
    std::optional<std::uint64_t> freeClockAfter() const;
    const DataMemoryImage &startData() const { return startData_; }

    // Before a step: what there is to keep of it, from `state` (the last read) and the counters.
    void prepare(StepKind kind, const MachineState &state, const RunControl &counters);
    // The same from the parts of the state and the counters' values: a batch run in the model
    // counts on its own.
    void prepare(StepKind kind, const StateRecord &record, const DataMemoryImage &data,
                 std::uint64_t cycles, std::uint64_t instructions) {
        // A batch's steps on, inline: the run in the model records one every instruction.
        Kept *const chunk = chunks[next / chunkSize].get();
        if (!chained || kind != batchKind || chunk == nullptr) {
            prepareAny(kind, record, data, cycles, instructions);
            return;
        }
        pendingImage = false;
        startPending(chunk[next % chunkSize], kind, record, cycles, instructions);
    }
    // The step's request went through: it is kept, with the registers `machine` found before
    // it, where it keeps them. `after`: the state read that followed, if it came.
    void add(Machine &machine, const MachineState *after);
    // The same with the registers before the step (null where the machine does not copy its
    // state) and the state after it in parts (both null where no read came).
    void add(const MachineRegisters *before, const StateRecord *afterRecord,
             const DataMemoryImage *afterData) {
        if (!chained || before == nullptr || afterRecord == nullptr) {
            addAny(before, afterRecord, afterData);
            return;
        }
        // A step of the model from its own state, batching: what `addAny` does then.
        Kept &kept = *pending;
        const processor_registers &r = before->registers;
        kept.rest = {r.switches, r.buttons, r.phase, static_cast<std::uint8_t>(r.step),
                     before->clockRunning};
        kept.saved = Saved::shown;
        kept.image = static_cast<std::uint32_t>(newestImage);
        const DataMemoryImage &data = *newestData;
        if (mayWriteData(kept.kind, kept.record, *afterRecord) ? data != *afterData
                                                               : inputsDiffer(data, *afterData)) {
            stagedImage() = *afterData; // the next step's, most likely
            images.add();
            imagesChanged();
        }
        ++batched;
        next = next + 1 == slots ? 0 : next + 1;
        batchNewest = *afterRecord;
        if (batched == batchSize) {
            const std::lock_guard<std::mutex> hold(mutex);
            handOver();
        }
    }
    // Steps of the processor model from its own state, one after another, as a batch in the model
    // takes them after its first (which `prepare` and `add` took): of each stretch of up to
    // `stretchLimit` steps only where it starts is kept, and a reader runs the model on from there,
    // which gives exactly what those steps read, since nothing else reaches the model meanwhile.
    // Recording then costs a run next to nothing. From `cpu` as it is after the step just added,
    // which `after` shows, with the counters after it; false, with nothing done, where that step
    // did not chain on from the one before (`prepare` and `add` take the steps then).
    bool beginModelSteps(const processor &cpu, const StateRecord &after, std::uint64_t cycles,
                         std::uint64_t instructions);
    // After `steps` more of them (a stretch: `stretchLimit` at most; the batch counts them):
    // `cpu` after them, `after` its state read, the counters after them. A next stretch starts.
    void modelSteps(unsigned steps, const processor &cpu, const StateRecord &after,
                    std::uint64_t cycles, std::uint64_t instructions) {
        endModelStretch(steps, cpu, after);
        startModelStretch(cpu, after, cycles, instructions);
    }
    // The same after the last of them: what they left is the newest state, as after `add`.
    void endModelSteps(unsigned steps, const processor &cpu, const StateRecord &after) {
        endModelStretch(steps, cpu, after);
    }
    // The steps of a stretch of model steps, handed over as it ends: a reader replays at most
    // one less, a few microseconds; the start and its hand-over are spread over as many.
    static constexpr unsigned stretchLimit = 1023;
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
        // Where a stretch of model steps starts here: the program memory's number in `codes`.
        std::uint32_t code = 0;
    };
    static_assert(sizeof(Kept) <= 64);
    // A step held as a reader sees it: as kept, or as the model replays it from its stretch's
    // start (then `kept.image` is the start's).
    struct Seen {
        Kept kept;
        DataMemoryImage data;
    };
    // The slot of the step now prepared, filled with what is known before it.
    void startPending(Kept &kept, StepKind kind, const StateRecord &record, std::uint64_t cycles,
                      std::uint64_t instructions) {
        pending = &kept;
        if (lags) {
            lags[next] = 0;
        }
        kept.record = record;
        kept.cycles = cycles;
        kept.instructions = instructions;
        kept.kind = kind;
    }

    // A run's steps are written straight into the ring, past the steps held, and handed over
    // to the readers a batch (of one kind) at a time. The ring grows a chunk at a time as steps
    // come: a history never filled costs little memory, and nothing at the start.
    static constexpr std::size_t batchSize = 64;
    static constexpr std::size_t chunkSize = 4096;
    // The slots the steps held, those batched (a batch's and a stretch's) and the start of the
    // oldest step's stretch span at most.
    static constexpr std::size_t chunkCount =
        (capacity + batchSize + 2 * stretchLimit + chunkSize - 1) / chunkSize;
    static constexpr std::size_t slots = chunkCount * chunkSize;

    // The steps held, oldest first: index i is in slot (oldest + i) % slots.
    const Kept &held(std::size_t index) const {
        const std::size_t slot = (oldest + index) % slots;
        return chunks[slot / chunkSize][slot % chunkSize];
    }
    Seen seen(std::size_t index) const;
    // The number of the image a reader starts the step held at `index` from.
    std::uint64_t heldImage(std::size_t index) const {
        const std::size_t slot = (oldest + index) % slots;
        const std::size_t lag = lags ? lags[slot] : 0;
        const std::size_t start = (slot + slots - lag) % slots;
        return imageOf(chunks[start / chunkSize][start % chunkSize]);
    }
    std::uint64_t imageOf(const Kept &kept) const {
        return images.first() + static_cast<std::uint32_t>(kept.image - images.first());
    }
    const DataMemoryImage &image(const Kept &kept) const { return images[imageOf(kept)]; }
    // The data memory after the newest step handed over.
    const DataMemoryImage &newestShown() const { return images[shownImage]; }
    MachineState stateBefore(std::size_t index) const;
    // The registers before the step where they are `shown`: those its record shows, and the rest.
    static MachineRegisters registersBefore(const Kept &kept);
    void prepareAny(StepKind kind, const StateRecord &record, const DataMemoryImage &data,
                    std::uint64_t cycles, std::uint64_t instructions);
    void addAny(const MachineRegisters *before, const StateRecord *afterRecord,
                const DataMemoryImage *afterData);
    // Whether a step from `before` to `after` on the processor model may have written the data
    // memory, as the micro-instructions it ran say: for a cycle, the one the state before shows;
    // for an instruction, any of the program of the one IR holds after it (run whole, or its
    // rest).
    static bool mayWriteData(StepKind kind, const StateRecord &before, const StateRecord &after) {
        if (kind == StepKind::cycle) {
            return (controlWord(before) & signal_bit::Wmem) != 0;
        }
        return writesData[opcode_of(after[record_byte::IR_HIGH])];
    }
    // Whether the inputs a state read puts in the data memory differ.
    static bool inputsDiffer(const DataMemoryImage &a, const DataMemoryImage &b) {
        return a[switches_address] != b[switches_address] ||
               a[buttons_address] != b[buttons_address];
    }
    // Whether the program of each opcode writes the data memory.
    static const std::array<bool, opcode_count> writesData;
    // The batched steps join those held (under the lock).
    void handOver();
    // A stretch of model steps starts at the next slot, from `cpu`, which `record` shows.
    void startModelStretch(const processor &cpu, const StateRecord &record, std::uint64_t cycles,
                           std::uint64_t instructions);
    // The stretch so far, of `steps` steps, ends with `cpu`, which `after` shows: its data
    // memory is the newest image, and its steps are handed over with those batched before it,
    // if a batch is full.
    void endModelStretch(unsigned steps, const processor &cpu, const StateRecord &after);
    // After `images` changed at its end.
    void imagesChanged() {
        newestData = images.empty() ? nullptr : &images[images.end() - 1];
        newestImage = images.end() - 1;
    }
    // The next image's place, made under the lock where a chunk must be added.
    DataMemoryImage &stagedImage() {
        if (images.growing()) {
            const std::lock_guard<std::mutex> hold(mutex);
            images.grow();
        }
        return images.staged();
    }

    mutable std::mutex mutex;
    // The readers look only at the slots of the steps held (and the starts of their stretches,
    // at most a stretch before the oldest), which the recording thread leaves alone; a chunk is
    // only made where no step is held yet.
    std::array<std::unique_ptr<Kept[]>, chunkCount> chunks;
    // By slot, made with the first stretch of model steps: how many steps after its stretch's
    // start the step is (0: the step is kept whole).
    std::unique_ptr<std::uint16_t[]> lags;
    // The program memories the stretches ran, each once; the newest is the current one.
    std::deque<CodeMemoryImage> codes;
    std::size_t oldest = 0;
    std::size_t count = 0;
    std::size_t next = 0;      // the slot after the steps held and batched
    Kept *pending = nullptr;   // prepared, not added yet
    bool pendingImage = false; // ... and its data memory is not the newest image, but staged
    // The data memories of the steps held, each once, and of those batched: the recording thread
    // adds images without the lock, past `shownImage`, the newest the readers look at.
    DataImages images;
    std::uint64_t shownImage = 0;
    // The newest image and its number (one before `images.first()` where there is none), kept
    // as `images` changes at its end: a step looks at them without the arithmetic.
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
    std::optional<std::uint64_t> freeClockAfter_; // requests since the start when it went on
};
