#include "session/step_back.h"

#include <vector>

SessionError StepBack::refusal() const {
    if (steps.size() == 0) {
        return SessionError::nothingToStepBack;
    }
    return machine.capabilities().snapshots ? SessionError::none : steps.replayRefusal();
}

StepBack::Target StepBack::lastStep(StepKind kind) const {
    std::size_t index = steps.size() - 1;
    const StepHistory::Step last = steps.at(index);
    if (kind == StepKind::cycle) {
        // An instruction step is gone back over to its last cycle: to its start, then on.
        const std::uint64_t cycles = counters.cycles() - last.cycles;
        return {index, last.kind == StepKind::instruction && cycles > 1 ? cycles - 1 : 0};
    }
    while (index > 0 && phaseOf(steps.at(index).before.record) != unit_phase::fetch) {
        --index; // cycle steps inside the instruction
    }
    return {index, 0};
}

int StepBack::rowOfStep(std::size_t index) const {
    // An instruction takes at most 16 cycles: its FETCH is not further back.
    for (std::size_t i = index + 1; i-- > 0 && index - i <= 16;) {
        const StateRecord &record = steps.at(i).before.record;
        if (phaseOf(record) == unit_phase::fetch) {
            return record[record_byte::PC];
        }
    }
    return -1;
}

StepBack::Landing StepBack::goBack(Target target, const CodeMemoryImage &code, MachineState &state,
                                   const std::function<void()> &replayStarts) {
    const StepHistory::Step step = steps.at(target.index);
    std::uint64_t requests = steps.requestsBefore(target.index);
    SessionError result = SessionError::none;
    if (step.saved && machine.restore(step.snapshot)) {
        state = step.before;
        state.fetchedRow = rowOfStep(target.index);
        counters.setCounts(step.cycles, step.instructions);
    } else {
        replayStarts();
        result = replay(requests, step.before, code, state); // its steps follow the row too
    }
    if (result == SessionError::replayFailed) {
        return {result, false}; // the board is read again later
    }
    steps.rewind(requests);
    for (std::uint64_t cycles = target.cycles; cycles > 0 && result == SessionError::none;
         --cycles) {
        if (advance(machine, StepKind::cycle, code, state, counters,
                    StepOptions().recordedIn(&steps)) != StepFailure::none) {
            result = SessionError::cycleFailed;
        }
    }
    counters.forgetEnd();
    return {result, step.saved && step.snapshot.clockRunning};
}

SessionError StepBack::replay(std::uint64_t &requests, const MachineState &expected,
                              const CodeMemoryImage &code, MachineState &state) {
    replaying_ = true;
    replayStopped = false;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{replaying_};
    const std::vector<StepKind> kinds = steps.requests();
    const HeldMachine held(machine);
    // As a load and "Activar Start" did, with the data memory as it was then.
    const bool restarted = machine.stopClock() == 0 &&
                           machine.loadMemories(code.data(), steps.startData().data()) == 0 &&
                           machine.reset() == 0 && machine.stepCycle() == 0 && machine.start() == 0;
    MachineState replayed;
    if (!restarted || machine.readState(replayed.data, replayed.record) != 0) {
        return SessionError::replayFailed;
    }
    counters.resetCounters();
    // A look at the front end's events every so many requests: a few a second on a real line.
    constexpr std::uint64_t requestsPerLook = 16;
    for (std::uint64_t i = 0; i < requests; ++i) {
        if (i % requestsPerLook == 0 && replayProgress) {
            replayProgress(i, requests);
        }
        if (replayStopped) {
            requests = i; // the board is there: the steps after are forgotten
            state = replayed;
            return SessionError::replayStopped;
        }
        if (advance(machine, kinds[i], code, replayed, counters) != StepFailure::none) {
            return SessionError::replayFailed;
        }
    }
    state = replayed;
    // The inputs are read as they are now: a program that reads them may go elsewhere.
    MachineState meant = expected;
    for (const std::uint8_t input : {switches_address, buttons_address}) {
        meant.data[input] = replayed.data[input];
    }
    if (meant.data != replayed.data || meant.record != replayed.record) {
        steps.spoil(SessionError::replayDiverged);
        return SessionError::replayDiverged;
    }
    return SessionError::none;
}
