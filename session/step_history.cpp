#include "session/step_history.h"

#include "isa/isa.h"
#include "sim/instruction_run.h"
#include "sim/microcode.h"

#include <algorithm>

namespace {

// Whether a state read showing `record` shows the registers as `p` holds them.
bool shows(const StateRecord &record, const processor_registers &p) {
    bool same = p.ir == instructionRegister(record);
    for (std::size_t i = 0; i < p.r.size(); ++i) {
        same &= p.r[i] == record[record_byte::R0 + i];
    }
    for (const auto &[byte, at] : shown_register_bytes) {
        same &= p.*byte == record[at];
    }
    return same;
}

} // namespace

const std::array<bool, opcode_count> StepHistory::writesData = [] {
    std::array<bool, opcode_count> writes{};
    for (unsigned op = 0; op < opcode_count; ++op) {
        const micro_program &program = micro_program_for(op);
        writes[op] = std::any_of(program.steps, program.steps + program.length,
                                 [](control_word word) { return (word & signal_bit::Wmem) != 0; });
    }
    return writes;
}();

void StepHistory::restart(const DataMemoryImage &startData) {
    const std::lock_guard<std::mutex> hold(mutex);
    oldest = count = batched = next = 0;
    chained = false;
    images.reset(0);
    imagesChanged();
    shownImage = newestImage;
    unshown.clear();
    requested.clear();
    codes.clear();
    startData_ = startData;
    spoiled = SessionError::none;
    freeClockAfter_.reset();
}

void StepHistory::freeClockStarts() {
    spoil(SessionError::stepBackAfterFreeClock);
    const std::lock_guard<std::mutex> hold(mutex);
    freeClockAfter_ = requested.size();
}

std::optional<std::uint64_t> StepHistory::freeClockAfter() const {
    const std::lock_guard<std::mutex> hold(mutex);
    return freeClockAfter_;
}

void StepHistory::spoil(SessionError why) {
    const std::lock_guard<std::mutex> hold(mutex);
    if (spoiled == SessionError::none) {
        spoiled = why;
    }
}

SessionError StepHistory::replayRefusal() const {
    const std::lock_guard<std::mutex> hold(mutex);
    return spoiled;
}

MachineRegisters StepHistory::registersBefore(const Kept &kept) {
    MachineRegisters saved;
    processor_registers &p = saved.registers;
    const StateRecord &record = kept.record;
    std::copy_n(record.begin() + record_byte::R0, p.r.size(), p.r.begin());
    p.ir = instructionRegister(record);
    for (const auto &[byte, at] : shown_register_bytes) {
        p.*byte = record[at];
    }
    p.switches = kept.rest.switches;
    p.buttons = kept.rest.buttons;
    p.phase = kept.rest.phase;
    p.step = kept.rest.microStep;
    saved.clockRunning = kept.rest.clockRunning;
    return saved;
}

void StepHistory::prepare(StepKind kind, const MachineState &state, const RunControl &counters) {
    prepare(kind, state.record, state.data, counters.cycles(), counters.instructions());
}

void StepHistory::prepareAny(StepKind kind, const StateRecord &record, const DataMemoryImage &data,
                             std::uint64_t cycles, std::uint64_t instructions) {
    if (batched > 0 && kind != batchKind) {
        const std::lock_guard<std::mutex> hold(mutex);
        handOver(); // a batch is of one kind
    }
    batchKind = kind;
    // Steps are recorded on one thread, and nothing else changes the history meanwhile: the
    // images, and the slots after the steps held, can be looked at without the lock.
    pendingImage = !chained && (newestData == nullptr || *newestData != data);
    if (pendingImage) {
        stagedImage() = data; // written by hand since the last step, or the first step
    }
    std::unique_ptr<Kept[]> &chunk = chunks[next / chunkSize];
    if (!chunk) {
        chunk = std::make_unique<Kept[]>(chunkSize);
    }
    startPending(chunk[next % chunkSize], kind, record, cycles, instructions);
}

void StepHistory::add(Machine &machine, const MachineState *after) {
    add(machine.registersBeforeLastStep(), after != nullptr ? &after->record : nullptr,
        after != nullptr ? &after->data : nullptr);
}

void StepHistory::addAny(const MachineRegisters *before, const StateRecord *afterRecord,
                         const DataMemoryImage *afterData) {
    Kept &kept = *pending;
    Saved saved = Saved::none;
    Rest rest;
    if (before != nullptr) {
        const processor_registers &r = before->registers;
        rest = {r.switches, r.buttons, r.phase, static_cast<std::uint8_t>(r.step),
                before->clockRunning};
        // Where the step started from its state (see `setBatching`), that state shows them.
        saved = chained || shows(kept.record, r) ? Saved::shown : Saved::apart;
    }
    if (pendingImage) {
        images.add();
        imagesChanged();
    }
    const DataMemoryImage &data = *newestData;
    bool newImage = false;
    if (afterRecord != nullptr) {
        // A machine that copies its state is the processor model: where the step started from
        // its state, only the micro-instructions write the data memory, and the state read the
        // inputs.
        const bool modelFromItsState = chained && before != nullptr;
        newImage = modelFromItsState && !mayWriteData(kept.kind, kept.record, *afterRecord)
                       ? inputsDiffer(data, *afterData)
                       : data != *afterData;
    }
    kept.image = static_cast<std::uint32_t>(newestImage);
    if (newImage) {
        stagedImage() = *afterData; // the next step's, most likely
        images.add();
        imagesChanged();
    }
    kept.rest = rest;
    kept.saved = saved;
    ++batched;
    next = next + 1 == slots ? 0 : next + 1;
    if (afterRecord != nullptr) {
        batchNewest = *afterRecord;
    }
    chained = batching && afterRecord != nullptr;
    if (batching && batched < batchSize && saved != Saved::apart) {
        return;
    }
    const std::lock_guard<std::mutex> hold(mutex);
    if (saved == Saved::apart) {
        unshown.emplace_back(requested.size() + batched - 1, *before);
    }
    handOver();
}

void StepHistory::handOver() {
    requested.add(batchKind, batched);
    count += batched;
    batched = 0;
    if (count > capacity) {
        oldest = (oldest + count - capacity) % slots; // the oldest steps are forgotten
        count = capacity;
    }
    newest = batchNewest;
    shownImage = newestImage;
    // A look at the oldest step held, which is seldom in the cache, only where it may free a
    // chunk or two: the images of a full history are far more.
    if (images.end() - images.first() > 2 * DataImages::chunkSize) {
        images.dropBefore(heldImage(0)); // no step held has those before it any more
    }
    while (!unshown.empty() && unshown.front().first < requested.size() - count) {
        unshown.pop_front();
    }
}

bool StepHistory::beginModelSteps(const processor &cpu, const StateRecord &after,
                                  std::uint64_t cycles, std::uint64_t instructions) {
    if (!chained || newestData == nullptr || batchKind != StepKind::instruction) {
        return false;
    }
    if (!lags || codes.empty() || codes.back() != cpu.code) {
        const std::lock_guard<std::mutex> hold(mutex);
        if (!lags) {
            lags = std::make_unique<std::uint16_t[]>(slots); // all steps so far kept whole
        }
        if (codes.empty() || codes.back() != cpu.code) {
            codes.push_back(cpu.code);
        }
    }
    startModelStretch(cpu, after, cycles, instructions);
    return true;
}

void StepHistory::startModelStretch(const processor &cpu, const StateRecord &record,
                                    std::uint64_t cycles, std::uint64_t instructions) {
    // The model's data memory is the newest image: the step before chained on, or the stretch
    // before ended so.
    std::unique_ptr<Kept[]> &chunk = chunks[next / chunkSize];
    if (!chunk) {
        chunk = std::make_unique<Kept[]>(chunkSize);
    }
    Kept &kept = chunk[next % chunkSize];
    startPending(kept, StepKind::instruction, record, cycles, instructions);
    kept.rest = {cpu.switches, cpu.buttons, cpu.phase, static_cast<std::uint8_t>(cpu.step), false};
    kept.saved = Saved::shown;
    kept.image = static_cast<std::uint32_t>(newestImage);
    kept.code = static_cast<std::uint32_t>(codes.size() - 1);
}

void StepHistory::endModelStretch(unsigned steps, const processor &cpu, const StateRecord &after) {
    // Each step's distance from the start (the start's is 0), in the slots up to the ring's end
    // and then from its beginning.
    std::uint16_t *const lag = lags.get();
    const std::size_t before = std::min<std::size_t>(steps, slots - next);
    for (std::size_t i = 0; i < before; ++i) {
        lag[next + i] = static_cast<std::uint16_t>(i);
    }
    for (std::size_t i = before; i < steps; ++i) {
        lag[i - before] = static_cast<std::uint16_t>(i);
    }
    next = (next + steps) % slots;
    batched += steps;
    if (*newestData != cpu.data) {
        stagedImage() = cpu.data;
        images.add();
        imagesChanged();
    }
    batchNewest = after;
    if (batched >= batchSize) {
        const std::lock_guard<std::mutex> hold(mutex);
        handOver();
    }
}

StepHistory::Seen StepHistory::seen(std::size_t index) const {
    const std::size_t slot = (oldest + index) % slots;
    const unsigned lag = lags ? lags[slot] : 0;
    if (lag == 0) {
        const Kept &kept = held(index);
        return {kept, image(kept)};
    }
    const std::size_t start = (slot + slots - lag) % slots;
    Seen seen{chunks[start / chunkSize][start % chunkSize], {}};
    processor p;
    static_cast<processor_registers &>(p) = registersBefore(seen.kept).registers;
    p.data = image(seen.kept);
    p.code = codes[seen.kept.code];
    data_changes changes;
    for (unsigned step = 0; step < lag; ++step) {
        const unsigned ran = run_instruction(p, changes);
        seen.kept.cycles += ran;
        seen.kept.instructions += ran > 0 ? 1 : 0;
    }
    write_state_record(p, seen.kept.record);
    seen.kept.rest = {p.switches, p.buttons, p.phase, static_cast<std::uint8_t>(p.step),
                      seen.kept.rest.clockRunning};
    seen.data = p.data;
    return seen;
}

void StepHistory::setBatching(bool on) {
    batching = on;
    chained = false;
    if (!on && batched > 0) {
        const std::lock_guard<std::mutex> hold(mutex);
        handOver();
    }
}

std::size_t StepHistory::size() const {
    const std::lock_guard<std::mutex> hold(mutex);
    return count;
}

MachineState StepHistory::stateBefore(std::size_t index) const {
    const Seen step = seen(index);
    MachineState state;
    state.record = step.kept.record;
    state.data = step.data;
    return state;
}

StepHistory::Step StepHistory::at(std::size_t index) const {
    const std::lock_guard<std::mutex> hold(mutex);
    const Seen seenStep = seen(index);
    const Kept &kept = seenStep.kept;
    Step step;
    step.before = {seenStep.data, kept.record};
    step.cycles = kept.cycles;
    step.instructions = kept.instructions;
    step.kind = kept.kind;
    step.saved = kept.saved != Saved::none;
    MachineRegisters registers = registersBefore(kept);
    if (kept.saved == Saved::apart) {
        const std::uint64_t number = requested.size() - count + index;
        registers =
            std::lower_bound(unshown.begin(), unshown.end(), number,
                             [](const auto &entry, std::uint64_t n) { return entry.first < n; })
                ->second;
    }
    // The data memory of the machine before the step is the state read's: kept once, as the image.
    static_cast<processor_registers &>(step.snapshot.core) = registers.registers;
    step.snapshot.core.data = step.before.data;
    step.snapshot.clockRunning = registers.clockRunning;
    return step;
}

HistoryStep StepHistory::row(std::size_t index) const {
    const std::lock_guard<std::mutex> hold(mutex);
    const Seen seenStep = seen(index);
    const Kept &step = seenStep.kept;
    const MachineState before{seenStep.data, step.record};
    const MachineState after =
        index + 1 < count ? stateBefore(index + 1) : MachineState{newestShown(), newest};
    HistoryStep row;
    row.instruction = step.instructions + 1;
    row.cycle = step.kind == StepKind::cycle;
    // Its address is PC where it was fetched (an instruction has at most 16 cycles).
    for (std::size_t i = index + 1; i-- > 0 && index - i <= 16;) {
        const StateRecord record = i == index ? step.record : seen(i).kept.record;
        if (phaseOf(record) == unit_phase::fetch) {
            row.pc = record[record_byte::PC];
            break;
        }
    }
    row.recordBefore = before.record;
    row.dataBefore = before.data;
    row.recordAfter = after.record;
    row.dataAfter = after.data;
    return row;
}

std::uint64_t StepHistory::requestsBefore(std::size_t index) const {
    const std::lock_guard<std::mutex> hold(mutex);
    return requested.size() - count + index;
}

std::vector<StepKind> StepHistory::requests() const {
    const std::lock_guard<std::mutex> hold(mutex);
    return requested.expanded();
}

void StepHistory::rewind(std::uint64_t requests) {
    const std::lock_guard<std::mutex> hold(mutex);
    if (requests >= requested.size()) {
        return;
    }
    const std::uint64_t first = requested.size() - count; // before the oldest step held
    if (requests >= first) {
        const auto index = static_cast<std::size_t>(requests - first);
        const Seen step = seen(index);
        newest = step.kept.record;
        images.truncate(heldImage(index) + 1);
        if (images[images.end() - 1] != step.data) { // replayed inside a stretch of model steps
            if (images.growing()) {
                images.grow();
            }
            images.staged() = step.data;
            images.add();
        }
        count = index;
    } else {
        count = 0; // further back than the steps held: only the requests remain
        images.truncate(images.first());
    }
    imagesChanged();
    shownImage = newestImage;
    next = (oldest + count) % slots;
    chained = false;
    while (!unshown.empty() && unshown.back().first >= requests) {
        unshown.pop_back();
    }
    requested.truncate(requests);
    if (freeClockAfter_ && requests < *freeClockAfter_) {
        freeClockAfter_.reset(); // back before the free clock: what it ran is forgotten
    }
}
