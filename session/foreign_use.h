// Whether the board ran something else between our requests: a program that does not take the
// board's claim (a terminal, a script) may load and run its own between two steps. With no
// model of the board to predict a step, two things a state read shows must hold: the
// instruction register is the program image's word where it was fetched (program memory
// changes only by a load), and a step of a waiting control unit changes no register.
#pragma once

#include "session/advance.h"

// After one step or start of ours from `before` (the board's state, not old news of a free
// clock) to `after`, on a program that has been started.
bool stepShowsForeignUse(const MachineState &before, const MachineState &after,
                         const CodeMemoryImage &code);
// After a run, whose steps in between the session did not see: only the instruction fetched
// last can be checked, while it executes or once it stopped.
bool runShowsForeignUse(const MachineState &after, const CodeMemoryImage &code);
