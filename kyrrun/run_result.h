// What one run leaves behind: how it ended and the board's state as a state read returns it.
#pragma once

#include "sim/processor.h"

#include <array>
#include <cstdint>
#include <string>

enum class run_status { stopped, cycle_limit, error };

struct run_result {
    run_status status = run_status::error;
    int error_code = 0;  // with status error: 3 (program unreadable) or 4 (board unreachable)
    std::string message; // with status error: why
    std::uint64_t cycles = 0;
    std::uint64_t instructions = 0;
    DataMemoryImage data{};
    StateRecord record{};
};
