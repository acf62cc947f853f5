// A run as a waveform, cycle by cycle: the clock, the registers and buses, the control signals,
// the control unit's phase and the display. kyrrun writes it as a VCD while it runs; the
// debugger's "Cronograma" and the page draw rows of it and write the same VCD for the cycles
// they hold. Time counts clock cycles (1 us each): the values at time k are those after k clock
// edges, the signals those the next edge applies.
#pragma once

#include "isa/state_record.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum class wave_source { record_byte, instruction_register, signal, phase, data_byte };

struct wave_variable {
    const char *name;
    unsigned width;
    wave_source source;
    SignalBit where; // the record byte or data address in `byte`; for a signal, its bit too
};

// After the clock, in the order a reader lists them: registers, buses, signals, phase, display.
constexpr std::size_t wave_variable_count = 44;
extern const std::array<wave_variable, wave_variable_count> wave_variables;
// The index of the variable named `name`, or wave_variable_count.
std::size_t wave_variable_named(const std::string &name);

unsigned wave_value(const wave_variable &v, const DataMemoryImage &data, const StateRecord &record);

// One cycle's state: the state read after `cycle` clock edges.
struct wave_cycle {
    std::uint64_t cycle = 0;
    DataMemoryImage data{};
    StateRecord record{};
};

class vcd_writer {
  public:
    // `program` names the writer in the file's $version. With `out`, the text goes there a
    // block at a time (a long run never waits in memory); without, it is kept for `text`.
    explicit vcd_writer(const char *program, FILE *out = nullptr);
    // The declarations; once, first.
    void header();
    // The state after `cycle` edges: every value on the first call, then those that changed.
    void cycle(std::uint64_t cycle, const DataMemoryImage &data, const StateRecord &record);
    // What is held goes out to `out`; false where writing failed.
    bool flush();
    const std::string &text() const { return held; }

  private:
    void put(const char *text, std::size_t size);
    const char *program;
    FILE *out;
    std::string held;
    bool first = true;
    std::array<unsigned, wave_variable_count> last{};
};

// The VCD of `cycles` (oldest first), as kyrrun writes it of the same run.
std::string vcd_text(const std::vector<wave_cycle> &cycles, const char *program);
