#include "session/step_back.h"

#include <algorithm>
#include <optional>
#include <vector>

SessionError StepBack::refusal() const {
    const std::optional<std::uint64_t> freeClock = steps.freeClockAfter();
    const bool snapshots = machine.capabilities().snapshots;
    if (steps.size() == 0) {
        // What the free clock ran is no step to go back over, and the words say so.
        if (!freeClock) {
            return SessionError::nothingToStepBack;
        }
        return snapshots ? SessionError::stepBackOverFreeClock
                         : SessionError::stepBackAfterFreeClock;
    }
    if (!snapshots) {
        return steps.replayRefusal();
    }
    // The last step was taken before the free clock ran: going back over it would undo all
    // that the clock ran at once.
    if (freeClock && steps.requestsBefore(steps.size() - 1) < *freeClock) {
        return SessionError::stepBackOverFreeClock;
    }
    return SessionError::none;
}

bool StepBack::stoppedTheFreeClock(std::size_t index) const {
    const StepHistory::Step step = steps.at(index);
    return step.saved && step.snapshot.clockRunning;
}

StepBack::Target StepBack::lastStep(StepKind kind) const {
    std::size_t index = steps.size() - 1;
    const StepHistory::Step last = steps.at(index);
    if (kind == StepKind::cycle) {
        if (last.saved && last.snapshot.clockRunning) {
            return {index, 0}; // back to where the clock was stopped
        }
        // An instruction step is gone back over to its last cycle: to its start, then on.
        const std::uint64_t cycles = counters.cycles() - last.cycles;
        return {index, last.kind == StepKind::instruction && cycles > 1 ? cycles - 1 : 0};
    }
    // Cycle steps inside the instruction; the step that stopped the free clock began where the
    // clock was, and what came before it is not this instruction.
    while (index > 0 && phaseOf(steps.at(index).before.record) != unit_phase::fetch &&
           !stoppedTheFreeClock(index)) {
        --index;
    }
    return {index, 0};
}

int StepBack::rowOfStep(std::size_t index) const {
    // An instruction takes at most 16 cycles: its FETCH is not further back, nor before the
    // free clock.
    for (std::size_t i = index + 1; i-- > 0 && index - i <= 16;) {
        const StateRecord &record = steps.at(i).before.record;
        if (phaseOf(record) == unit_phase::fetch) {
            return record[record_byte::PC];
        }
        if (stoppedTheFreeClock(i)) {
            break;
        }
    }
    return -1;
}

StepBack::Landing StepBack::goBack(Target target, const CodeMemoryImage &code, MachineState &state,
                                   const std::function<void()> &replayStarts) {
    const StepHistory::Step step = steps.at(target.index);
    std::uint64_t requests = steps.requestsBefore(target.index);
    SessionError result = SessionError::none;
    MachineSnapshot snapshot = step.snapshot;
    const bool clockWasRunning = snapshot.clockRunning;
    snapshot.clockRunning = false; // where the user left the free clock, it stays stopped
    if (step.saved && machine.restore(snapshot)) {
        state = step.before;
        if (clockWasRunning) {
            // The last look at the free clock came a little before the step: the machine as
            // it was put back is shown.
            MachineState read;
            if (machine.readState(read.data, read.record) == 0) {
                state = read;
            }
        }
        state.fetchedRow = rowOfStep(target.index);
        if (state.fetchedRow < 0) {
            followFetchedRow(state, code);
        }
        counters.setCounts(step.cycles, step.instructions);
    } else {
        replayStarts();
        result = replay(requests, step.before, code, state); // its steps follow the row too
    }
    if (result == SessionError::replayFailed) {
        return {result}; // the board is read again later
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
    return {result};
}

void StepBack::placeAt(std::uint64_t requests, const CodeMemoryImage &code,
                       MachineState &state) const {
    const auto index = static_cast<std::size_t>(requests);
    const StepHistory::Step step = steps.at(index);
    counters.setCounts(step.cycles, step.instructions);
    state.fetchedRow = rowOfStep(index);
    if (state.fetchedRow < 0) {
        followFetchedRow(state, code);
    }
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
    // Where every request since the start is held as a step, the counters and the row at any
    // point are the history's: a run of instruction steps goes to the board ahead of their
    // replies, with one state read at its end. Elsewhere every step is counted on the way.
    const bool allHeld = steps.requestsBefore(0) == 0;
    RunControl uncounted;
    // A look at the front end's events every so many requests: a few a second on a real line.
    constexpr std::uint64_t requestsPerLook = 16;
    std::uint64_t i = 0;
    for (std::uint64_t nextLook = 0; i < requests;) {
        if (i >= nextLook) {
            if (replayProgress) {
                replayProgress(i, requests);
            }
            nextLook = i + requestsPerLook;
        }
        if (replayStopped) {
            requests = i; // the board is there: the steps after are forgotten
            if (allHeld) {
                placeAt(i, code, replayed);
            }
            state = replayed;
            return SessionError::replayStopped;
        }
        if (allHeld && kinds[i] == StepKind::instruction) {
            std::uint64_t run = 1;
            // Up to the next look: a stop is seen as often as before.
            while (i + run < std::min(requests, nextLook) && kinds[i + run] == kinds[i]) {
                ++run;
            }
            unsigned stepped = 0;
            int read = 1;
            if (machine.stepInstructionsAndRead(
                    static_cast<unsigned>(run), stepped, [] { return true; }, replayed.data,
                    replayed.record, read) != 0 ||
                read != 0 || stepped != run) {
                return SessionError::replayFailed;
            }
            i += run;
        } else {
            if (advance(machine, kinds[i], code, replayed, allHeld ? uncounted : counters) !=
                StepFailure::none) {
                return SessionError::replayFailed;
            }
            ++i;
        }
    }
    if (allHeld) {
        placeAt(i, code, replayed);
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
