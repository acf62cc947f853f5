// The KYR processor as plain data and pure operations: no I/O, no clock of its own.
#pragma once

#include "control_word.h"

#include <array>
#include <cstdint>

constexpr unsigned data_memory_size = 256;
constexpr unsigned code_memory_bytes = 512;
constexpr unsigned state_record_size = 32;
constexpr unsigned state_payload_size = data_memory_size + state_record_size;

constexpr std::uint8_t switches_address = 0x80;
constexpr std::uint8_t buttons_address = 0x81;
constexpr std::uint8_t display_low_address = 0x82;
constexpr std::uint8_t display_high_address = 0x83;

namespace flag {
constexpr std::uint8_t C = 1;
constexpr std::uint8_t Z = 2;
constexpr std::uint8_t N = 4;
constexpr std::uint8_t V = 8;
} // namespace flag

enum class unit_phase : std::uint8_t { wait, fetch, execute };

struct processor {
    std::array<std::uint8_t, 8> r{};
    std::uint8_t ac = 0, pc = 0, sp = 0, mdr = 0, mar = 0, sr = 0;
    std::uint16_t ir = 0;
    std::array<std::uint8_t, code_memory_bytes> code{}; // word i: bytes 2i (high), 2i+1
    std::array<std::uint8_t, data_memory_size> data{};
    std::uint8_t switches = 0, buttons = 0;
    unit_phase phase = unit_phase::wait;
    unsigned step = 0; // index into the instruction's micro-program while executing
};

struct alu_output {
    std::uint8_t result;
    std::uint8_t status; // the new SR (Sout)
};

alu_output alu(unsigned op, std::uint8_t a, std::uint8_t b, std::uint8_t sr);
bool branch_taken(unsigned condition, std::uint8_t sr);

// The micro-instruction the next clock edge applies.
control_word current_micro(const processor &p);
// Every register and IR to zero, control unit to WAIT; memories keep their content.
void reset(processor &p);
// PC to zero, control unit to FETCH.
void start(processor &p);
// One clock edge: the current micro-instruction's transfers, then the control unit moves on.
void clock_cycle(processor &p);
// Clock edges until FETCH or WAIT is current again: at least one, at most 16; none in WAIT.
void step_instruction(processor &p);
// The switch and button inputs as seen at $80 and $81.
void refresh_inputs(processor &p);
// Data memory and the 32-byte state record, as command 1 sends them.
std::array<std::uint8_t, state_payload_size> state_payload(processor &p);
