// The KYR processor as plain data and pure operations: no I/O, no clock of its own.
#pragma once

#include "isa/state_record.h"
#include "sim/alu.h"

#include <array>
#include <cstdint>
#include <utility>

// The registers, the inputs and the control unit: everything but the memories.
struct processor_registers {
    std::array<std::uint8_t, 8> r{};
    std::uint8_t ac = 0, pc = 0, sp = 0, mdr = 0, mar = 0, sr = 0;
    std::uint16_t ir = 0;
    std::uint8_t switches = 0, buttons = 0;
    unit_phase phase = unit_phase::wait;
    unsigned step = 0; // index into the instruction's micro-program while executing
};

// The one-byte registers a state read shows, and their places in its record (R0-R7 and IR are
// shown too).
using register_byte = std::uint8_t processor_registers::*;
inline constexpr std::pair<register_byte, unsigned> shown_register_bytes[] = {
    {&processor_registers::ac, record_byte::AC},   {&processor_registers::pc, record_byte::PC},
    {&processor_registers::sp, record_byte::SP},   {&processor_registers::mdr, record_byte::MDR},
    {&processor_registers::mar, record_byte::MAR}, {&processor_registers::sr, record_byte::SR},
};

// Everything but the program memory, which only a load changes: what a step back puts back.
struct processor_core : processor_registers {
    DataMemoryImage data{};
};

struct processor : processor_core {
    CodeMemoryImage code{}; // word i: bytes 2i (high), 2i+1
};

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
// The 32-byte state record as command 1 sends it after the data memory; the data memory's
// inputs are left as they are.
StateRecord state_record(const processor &p);
// The same, written into `record`: a run that looks at every step's record spares the copy.
void write_state_record(const processor &p, StateRecord &record);
// Data memory and the 32-byte state record, as command 1 sends them.
std::array<std::uint8_t, state_payload_size> state_payload(processor &p);
