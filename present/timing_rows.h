// What the timing diagram shows of each cycle, worked out once for the desktop window and the
// page: its rows (a few registers and buses, the control unit's phase, the 22 control signals),
// and for each row and cycle the value, its text, whether it changed, and its colour, lit green
// as the datapath picture lights an active signal.
#pragma once

#include "present/datapath/datapath_regions.h"
#include "present/waveform.h"

#include <array>
#include <cstddef>
#include <string>

// Indices into wave_variables, top row first.
constexpr std::size_t timing_row_count = 31;
extern const std::array<std::size_t, timing_row_count> timingRows;

struct TimingCell {
    unsigned value = 0;
    bool changed = true; // from the cycle before (always, for the first)
    Rgb colour{0, 0, 0};
    std::string text; // "$2A", "$F906", "FETCH"; empty for a signal
};

TimingCell timingCell(std::size_t variable, const wave_cycle &cycle, const wave_cycle *before);
