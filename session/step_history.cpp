#include "step_history.h"

void StepHistory::restart(const DataMemoryImage &startData) {
    const std::lock_guard<std::mutex> hold(mutex);
    oldest = count = batched = 0;
    images.clear();
    firstImage = 0;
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

void StepHistory::prepare(StepKind kind, const MachineState &state, const RunControl &counters) {
    // Steps are recorded on one thread, and nothing else changes the history meanwhile: the
    // images can be looked at without the lock.
    pendingImage = images.empty() || images.back() != state.data;
    if (pendingImage) {
        pendingData = state.data; // written by hand since the last step, or the first step
    }
    pending.record = state.record;
    pending.cycles = counters.cycles();
    pending.instructions = counters.instructions();
    pending.kind = kind;
}

void StepHistory::add(Machine &machine, const MachineState *after) {
    pending.saved = machine.registersBeforeLastStep(pending.registers);
    // Only this thread changes the images: they can be looked at without the lock.
    const DataMemoryImage &before = pendingImage ? pendingData : images.back();
    const bool newImage = after != nullptr && before != after->data;
    pending.image = firstImage + images.size() - (pendingImage ? 0 : 1);
    batch[batched++] = pending;
    if (after != nullptr) {
        batchNewest = after->record;
    }
    if (batching && batched < batch.size() && !pendingImage && !newImage) {
        return;
    }
    const std::lock_guard<std::mutex> hold(mutex);
    if (pendingImage) {
        images.push_back(pendingData);
    }
    if (newImage) {
        images.push_back(after->data); // the next step's, most likely
    }
    handOver();
}

void StepHistory::handOver() {
    for (std::size_t i = 0; i < batched; ++i) {
        requested.add(batch[i].kind);
        if (count < capacity) {
            ring[(oldest + count++) % capacity] = batch[i];
            continue;
        }
        ring[oldest] = batch[i];
        oldest = (oldest + 1) % capacity;
    }
    batched = 0;
    newest = batchNewest;
    while (firstImage < held(0).image) {
        images.pop_front(); // no step held has it any more
        ++firstImage;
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
    state.data = image(kept.image);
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
    step.saved = kept.saved;
    // The data memory of the machine before the step is the state read's: kept once, as the image.
    static_cast<processor_registers &>(step.snapshot.core) = kept.registers.registers;
    step.snapshot.core.data = step.before.data;
    step.snapshot.clockRunning = kept.registers.clockRunning;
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
        images.resize(static_cast<std::size_t>(held(index).image + 1 - firstImage));
        count = index;
    } else {
        count = 0; // further back than the steps held: only the requests remain
        images.clear();
    }
    requested.truncate(requests);
}
