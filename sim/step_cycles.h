// How many clock cycles one "step instruction" (command 17) takes from a given state: the
// board reports no cycle count, so it follows from the processor's micro-programs.
#pragma once

#include "isa/state_record.h"

// Cycles the control unit runs from `before` until FETCH or WAIT is current again: the rest of
// the current instruction, or all of the next one when `before` is at FETCH. None in WAIT.
unsigned instructionStepCycles(const StateRecord &before, const CodeMemoryImage &code);
