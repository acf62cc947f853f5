// The last cycles of the session's step history one by one, for the timing diagram: a run goes
// by whole instructions, and the cycles inside each are worked out again on the processor model
// from the state the history keeps before it. Each cycle knows where in the history it lies, so
// that a click on it goes back there.
#pragma once

#include "present/waveform.h"
#include "session/session_error.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class BoardSession;

struct TimedCycle {
    wave_cycle state;
    std::size_t step = 0;   // the history's step it starts, or lies in
    std::uint64_t into = 0; // cycles of that step before it
    bool current = false;   // the state the session shows now (after the last step)
};

// At most `count` cycles, oldest first, the current one last; none before the first step.
std::vector<TimedCycle> recentCycles(const BoardSession &session, std::size_t count);

// The cycles' states, for their VCD.
std::vector<wave_cycle> waveCycles(const std::vector<TimedCycle> &cycles);

// Back to `cycle` through the session's step back; the current one needs none.
SessionError goBackTo(BoardSession &session, const TimedCycle &cycle);
