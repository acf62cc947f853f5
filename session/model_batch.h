// A full-speed run's instructions in a batch inside the processor model, where the machine is in
// this process: what as many single steps of the run would do (the counters, every step in the
// history, the end at a breakpoint, the cursor, STOP, the rules set or the user's stop, looked at
// after every instruction), without a request, a reply or a state read's copy for each.
#pragma once

#include "board/machine.h"
#include "session/advance.h"
#include "session/run_control.h"

class StepHistory;

// Up to `limit` instructions from `state`, which ends as the state read after the last would
// show it. False, with nothing done, where the machine lends no model now, in an animated run
// and while the board waits for its start: a single step does what is asked then.
bool runModelBatch(Machine &machine, MachineState &state, RunControl &policy, StepHistory *history,
                   unsigned limit);
