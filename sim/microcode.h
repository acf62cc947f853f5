// The micro-programs that follow FETCH for each opcode.
#pragma once

#include "isa/control_word.h"

#include <cstddef>

struct micro_program {
    const control_word *steps;
    std::size_t length;
    bool last_step_if_branch_taken; // BRcc: the last step runs only when the condition holds
};

// The program of an opcode slot; length 0 for unassigned slots and for STOP.
const micro_program &micro_program_for(unsigned opcode);
