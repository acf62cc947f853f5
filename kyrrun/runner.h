// One run: reset, load the program and the data, start, then clock cycles until the control
// unit is back in WAIT (STOP) or the cycle limit is reached.
#pragma once

#include "kyrrun/program_source.h"
#include "kyrrun/run_result.h"

#include <cstdint>
#include <functional>
#include <string>

// One executed instruction, for a trace: the state reads on either side of it.
struct traced_step {
    std::uint64_t n = 0; // counted from 1
    unsigned cycles = 0;
    StateRecord record_before{}, record_after{};
    DataMemoryImage data_before{}, data_after{};
};
// Given, a run goes instruction by instruction with one state read each, and tells every one.
using trace_sink = std::function<void(const traced_step &)>;

// Given, a run goes cycle by cycle with one state read each, and tells every one: the state after
// `cycle` clock edges, from 0 (started) on. A trace is then told from the same reads.
using cycle_sink =
    std::function<void(std::uint64_t cycle, const DataMemoryImage &, const StateRecord &)>;

struct run_inputs {
    std::uint8_t switches = 0;
    std::uint8_t buttons = 0;
    std::uint64_t max_cycles = 1000000;
};

// On the processor model in this process.
run_result run_on_model(const program_image &program, const data_image &data,
                        const run_inputs &inputs, const trace_sink *trace = nullptr,
                        const cycle_sink *cycles = nullptr);

class BoardLink;
// On a board (or kyrsim) through the serial link, one cycle and one state read at a time; the
// board's own inputs apply.
run_result run_on_board(BoardLink &link, const program_image &program, const data_image &data,
                        std::uint64_t max_cycles, const trace_sink *trace = nullptr,
                        const cycle_sink *cycles = nullptr);
