// One instruction step as the straight-line code of its micro-program: each micro-word's
// transfers are found when the program is built, not looked up on every clock edge. It does what
// clock_cycle does edge after edge (the table test in tests/ holds the two together).
#pragma once

#include "sim/processor.h"

#include <cstdint>

// What an instruction step did to the data memory, so that a run that records each step need
// not compare the whole memory.
struct data_changes {
    unsigned cells = 0;         // writes that changed a cell's value (one cell may count twice)
    std::uint8_t last_cell = 0; // the address of the last of them
};

// What step_instruction does; the cycles it ran (none in WAIT). `changes` counts on.
unsigned run_instruction(processor &p, data_changes &changes);
