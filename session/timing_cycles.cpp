/*
 * Rebuilds single cycles from a history that keeps one state per step. recentCycles walks the
 * steps from newest to oldest, replays those longer than one cycle on a scratch processor, and
 * reverses the list at the end. The step index and cycle offset stored with each entry are what
 * goBackTo hands to the session, so they hold only for the history they were taken from.
 */
#include "session/timing_cycles.h"

#include "session/board_session.h"
#include "sim/processor.h"

#include <algorithm>

namespace {

// The processor as it was before `step`, where the history tells it all: the machine's own
// copy, or, for a board, a state read at FETCH (nothing of the instruction has run yet).
bool processorBefore(const StepHistory::Step &step, const CodeMemoryImage &code, processor &p) {
    const StateRecord &record = step.before.record;
    if (step.saved) {
        static_cast<processor_core &>(p) = step.snapshot.core;
    } else if (phaseOf(record) == unit_phase::fetch) {
        std::copy_n(record.begin() + record_byte::R0, p.r.size(), p.r.begin());
        p.ir = instructionRegister(record);
        for (const auto &[byte, at] : shown_register_bytes) {
            p.*byte = record[at];
        }
        p.phase = unit_phase::fetch;
        p.step = 0;
        p.switches = step.before.data[switches_address];
        p.buttons = step.before.data[buttons_address];
        p.data = step.before.data;
    } else {
        // Midway through an instruction and without a saved core there is no start to replay from;
        // the caller then lists only the step's first state.
        return false;
    }
    p.code = code;
    return true;
}

wave_cycle readOf(std::uint64_t cycle, processor &p) {
    const auto payload = state_payload(p);
    wave_cycle read;
    read.cycle = cycle;
    std::copy_n(payload.begin(), read.data.size(), read.data.begin());
    std::copy_n(payload.begin() + read.data.size(), read.record.size(), read.record.begin());
    return read;
}

} // namespace

std::vector<TimedCycle> recentCycles(const BoardSession &session, std::size_t count) {
    const StepHistory &history = session.history();
    const std::size_t steps = history.size();
    std::vector<TimedCycle> cycles; // newest first, turned round at the end
    if (steps == 0 || count == 0) {
        return cycles;
    }
    std::uint64_t end = session.runControl().cycles();
    // The state shown now lies after the last step, so its index is one past the history: 5 steps
    // have indices 0 to 4, and it gets 5.
    cycles.push_back({{end, session.state().data, session.state().record}, steps, 0, true});
    std::vector<TimedCycle> inside;
    for (std::size_t index = steps; index-- > 0 && cycles.size() < count;) {
        const StepHistory::Step step = history.at(index);
        inside.clear();
        inside.push_back({{step.cycles, step.before.data, step.before.record}, index, 0, false});
        // A step that starts at cycle 117 with the next at 120 spans 3: its start is listed as
        // stored, and offsets 1 and 2 are replayed. Where the count did not advance, the span is 1
        // and nothing is replayed.
        const std::uint64_t span = end > step.cycles ? end - step.cycles : 1;
        if (processor p; span > 1 && processorBefore(step, session.program(), p)) {
            for (std::uint64_t k = 1; k < span; ++k) {
                clock_cycle(p);
                inside.push_back({readOf(step.cycles + k, p), index, k, false});
            }
        }
        // Replay runs forward but the list grows backward, so a limit reached inside a step drops
        // that step's earliest cycles.
        for (auto at = inside.rbegin(); at != inside.rend() && cycles.size() < count; ++at) {
            cycles.push_back(*at);
        }
        end = step.cycles;
    }
    std::reverse(cycles.begin(), cycles.end());
    return cycles;
}

std::vector<wave_cycle> waveCycles(const std::vector<TimedCycle> &cycles) {
    std::vector<wave_cycle> states;
    states.reserve(cycles.size());
    for (const TimedCycle &c : cycles) {
        states.push_back(c.state);
    }
    return states;
}

SessionError goBackTo(BoardSession &session, const TimedCycle &cycle) {
    if (cycle.current) {
        return SessionError::none;
    }
    return session.stepBackTo(cycle.step, cycle.into);
}
