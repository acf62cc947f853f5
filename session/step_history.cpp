#include "step_history.h"

#include <algorithm>
#include <tuple>

namespace {

bool sameRegisters(const MachineRegisters &a, const MachineRegisters &b) {
    const auto fields = [](const MachineRegisters &m) {
        const processor_registers &p = m.registers;
        return std::tie(p.r, p.ac, p.pc, p.sp, p.mdr, p.mar, p.sr, p.ir, p.switches, p.buttons,
                        p.phase, p.step, m.clockRunning);
    };
    return fields(a) == fields(b);
}

} // namespace

void StepHistory::restart(const DataMemoryImage &startData) {
    const std::lock_guard<std::mutex> hold(mutex);
    oldest = count = batched = next = 0;
    images.clear();
    firstImage = 0;
    unshown.clear();
    requested.clear();
    startData_ = startData;
    spoiled = SessionError::none;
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
    p.ac = record[record_byte::AC];
    p.pc = record[record_byte::PC];
    p.sp = record[record_byte::SP];
    p.mdr = record[record_byte::MDR];
    p.mar = record[record_byte::MAR];
    p.sr = record[record_byte::SR];
    p.ir = instructionRegister(record);
    p.switches = kept.switches;
    p.buttons = kept.buttons;
    p.phase = kept.phase;
    p.step = kept.microStep;
    saved.clockRunning = kept.clockRunning;
    return saved;
}

void StepHistory::prepare(StepKind kind, const MachineState &state, const RunControl &counters) {
    if (batched > 0 && kind != batchKind) {
        const std::lock_guard<std::mutex> hold(mutex);
        handOver(); // a batch is of one kind
    }
    batchKind = kind;
    // Steps are recorded on one thread, and nothing else changes the history meanwhile: the
    // images, and the slots after the steps held, can be looked at without the lock.
    pendingImage = images.empty() || images.back() != state.data;
    if (pendingImage) {
        pendingData = state.data; // written by hand since the last step, or the first step
    }
    std::unique_ptr<Kept[]> &chunk = chunks[next / chunkSize];
    if (!chunk) {
        chunk = std::make_unique<Kept[]>(chunkSize);
    }
    pending = &chunk[next % chunkSize];
    pending->record = state.record;
    pending->cycles = counters.cycles();
    pending->instructions = counters.instructions();
    pending->kind = kind;
}

void StepHistory::add(Machine &machine, const MachineState *after) {
    Kept &kept = *pending;
    MachineRegisters before;
    kept.saved = Saved::none;
    if (machine.registersBeforeLastStep(before)) {
        kept.switches = before.registers.switches;
        kept.buttons = before.registers.buttons;
        kept.phase = before.registers.phase;
        kept.microStep = static_cast<std::uint8_t>(before.registers.step);
        kept.clockRunning = before.clockRunning;
        kept.saved = sameRegisters(registersBefore(kept), before) ? Saved::shown : Saved::apart;
    }
    const DataMemoryImage &data = pendingImage ? pendingData : images.back();
    const bool newImage = after != nullptr && data != after->data;
    kept.image = static_cast<std::uint32_t>(firstImage + images.size() - (pendingImage ? 0 : 1));
    ++batched;
    next = next + 1 == slots ? 0 : next + 1;
    if (after != nullptr) {
        batchNewest = after->record;
    }
    if (batching && batched < batchSize && !pendingImage && !newImage &&
        kept.saved != Saved::apart) {
        return;
    }
    const std::lock_guard<std::mutex> hold(mutex);
    if (pendingImage) {
        images.push_back(pendingData);
    }
    if (newImage) {
        images.push_back(after->data); // the next step's, most likely
    }
    if (kept.saved == Saved::apart) {
        unshown.emplace_back(requested.size() + batched - 1, before);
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
    // A look at the oldest step held, which is seldom in the cache, only where it may free some.
    while (images.size() > 1 && firstImage < imageOf(held(0))) {
        images.pop_front(); // no step held has it any more
        ++firstImage;
    }
    while (!unshown.empty() && unshown.front().first < requested.size() - count) {
        unshown.pop_front();
    }
}

void StepHistory::setBatching(bool on) {
    batching = on;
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
    const Kept &kept = held(index);
    MachineState state;
    state.record = kept.record;
    state.data = image(kept);
    return state;
}

StepHistory::Step StepHistory::at(std::size_t index) const {
    const std::lock_guard<std::mutex> hold(mutex);
    const Kept &kept = held(index);
    Step step;
    step.before = stateBefore(index);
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

StepHistory::Row StepHistory::row(std::size_t index) const {
    const std::lock_guard<std::mutex> hold(mutex);
    const Kept &step = held(index);
    const MachineState before = stateBefore(index);
    const MachineState after =
        index + 1 < count ? stateBefore(index + 1) : MachineState{images.back(), newest};
    Row row;
    row.instruction = step.instructions + 1;
    // FETCH loads the instruction: after the step IR holds it, whichever part of it ran.
    row.ir = instructionRegister(after.record);
    row.cycle = step.kind == StepKind::cycle;
    // Its address is PC where it was fetched (an instruction has at most 16 cycles).
    for (std::size_t i = index + 1; i-- > 0 && index - i <= 16;) {
        if (phaseOf(held(i).record) == unit_phase::fetch) {
            row.pc = held(i).record[record_byte::PC];
            break;
        }
    }
    row.changes = stateChanges(before.record, before.data, after.record, after.data);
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
        newest = held(index).record;
        images.resize(static_cast<std::size_t>(imageOf(held(index)) + 1 - firstImage));
        count = index;
    } else {
        count = 0; // further back than the steps held: only the requests remain
        images.clear();
    }
    next = (oldest + count) % slots;
    while (!unshown.empty() && unshown.back().first >= requests) {
        unshown.pop_back();
    }
    requested.truncate(requests);
}
