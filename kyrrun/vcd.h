// A run as a VCD waveform, cycle by cycle: the clock, the registers and buses, the control
// signals, the control unit's phase and the display. Time counts clock cycles (1 us each):
// the values at time k are those after k clock edges, the signals those the next edge applies.
#pragma once

#include "isa/state_record.h"

#include <array>
#include <cstdint>
#include <cstdio>

class vcd_writer {
  public:
    explicit vcd_writer(FILE *out);
    // The declarations; once, first.
    void header();
    // The state after `cycle` edges: every value at 0, then those that changed.
    void cycle(std::uint64_t cycle, const DataMemoryImage &data, const StateRecord &record);

  private:
    static constexpr std::size_t variable_count = 44; // all but the clock
    FILE *out;
    std::array<unsigned, variable_count> last{};
};
