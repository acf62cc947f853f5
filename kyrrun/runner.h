// One run: reset, load the program and the data, start, then clock cycles until the control
// unit is back in WAIT (STOP) or the cycle limit is reached.
#pragma once

#include "program_source.h"
#include "run_result.h"

#include <cstdint>
#include <string>

struct run_inputs {
    std::uint8_t switches = 0;
    std::uint8_t buttons = 0;
    std::uint64_t max_cycles = 1000000;
};

// On the processor model in this process.
run_result run_on_model(const program_image &program, const data_image &data,
                        const run_inputs &inputs);

class BoardLink;
// On a board (or kyrsim) through the serial link, one cycle and one state read at a time; the
// board's own inputs apply.
run_result run_on_board(BoardLink &link, const program_image &program, const data_image &data,
                        std::uint64_t max_cycles);
