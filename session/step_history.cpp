#include "step_history.h"

void StepHistory::restart(const DataMemoryImage &startData) {
    const std::lock_guard<std::mutex> hold(mutex);
    steps.clear();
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

StepHistory::Step StepHistory::before(Machine &machine, StepKind kind, const MachineState &state,
                                      const RunControl &counters) {
    Step step;
    step.before = state;
    step.cycles = counters.cycles();
    step.instructions = counters.instructions();
    step.kind = kind;
    step.saved = machine.snapshot(step.snapshot);
    return step;
}

void StepHistory::add(Step step) {
    const std::lock_guard<std::mutex> hold(mutex);
    requested.push_back(step.kind);
    newest = step.before; // until the read after it
    steps.push_back(std::move(step));
    if (steps.size() > capacity) {
        steps.pop_front();
    }
}

void StepHistory::settle(const MachineState &after) {
    const std::lock_guard<std::mutex> hold(mutex);
    newest = after;
}

std::size_t StepHistory::size() const {
    const std::lock_guard<std::mutex> hold(mutex);
    return steps.size();
}

StepHistory::Step StepHistory::at(std::size_t index) const {
    const std::lock_guard<std::mutex> hold(mutex);
    return steps.at(index);
}

StepHistory::Row StepHistory::row(std::size_t index) const {
    const std::lock_guard<std::mutex> hold(mutex);
    const Step &step = steps.at(index);
    const MachineState &after = index + 1 < steps.size() ? steps[index + 1].before : newest;
    Row row;
    row.instruction = step.instructions + 1;
    // FETCH loads the instruction: after the step IR holds it, whichever part of it ran.
    row.ir = instructionRegister(after.record);
    row.cycle = step.kind == StepKind::cycle;
    // Its address is PC where it was fetched (an instruction has at most 16 cycles).
    for (std::size_t i = index + 1; i-- > 0 && index - i <= 16;) {
        if (phaseOf(steps[i].before.record) == unit_phase::fetch) {
            row.pc = steps[i].before.record[record_byte::PC];
            break;
        }
    }
    row.changes = stateChanges(step.before.record, step.before.data, after.record, after.data);
    return row;
}

std::uint64_t StepHistory::requestsBefore(std::size_t index) const {
    const std::lock_guard<std::mutex> hold(mutex);
    return requested.size() - steps.size() + index;
}

std::vector<StepKind> StepHistory::requests() const {
    const std::lock_guard<std::mutex> hold(mutex);
    return requested;
}

void StepHistory::truncate(std::size_t index) {
    const std::lock_guard<std::mutex> hold(mutex);
    if (index >= steps.size()) {
        return;
    }
    requested.resize(requested.size() - (steps.size() - index));
    newest = steps[index].before;
    steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(index), steps.end());
}
