// One step of the machine as every front end takes it, alone or inside a run: the step's
// request, the counters, and the state read that follows.
#pragma once

#include "board/machine.h"
#include "session/run_control.h"

class StepHistory;

enum class StepKind : std::uint8_t { cycle, instruction };

// What failed in a step; `none` when both the step and the read went through.
enum class StepFailure { none, step, stateRead };

struct MachineState {
    DataMemoryImage data{};
    StateRecord record{};
    // The listing row of the instruction fetched last: the one at PC while it is fetched, kept
    // while it executes and after a STOP. -1 before the first fetch.
    int fetchedRow = -1;
};

// Steps `machine` from `state` and reads the new state into it. `counted`: the state before
// is what the board had (not a free clock's old news), so the step adds to the counters.
// `history`, where given, keeps the step to go back over it. `readWithStep`: the read is asked
// for with the step, before its reply (a run's steps); else only once the step went through.
StepFailure advance(Machine &machine, StepKind kind, const CodeMemoryImage &code,
                    MachineState &state, RunControl &counters, bool counted = true,
                    StepHistory *history = nullptr, bool readWithStep = false);
