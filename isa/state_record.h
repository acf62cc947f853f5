// The machine's shared facts: the memory images as they travel to the board, and the 32-byte
// state record a state read returns after the data memory. Nothing else indexes the record by
// number.
#pragma once

#include "isa/control_word.h"

#include <array>
#include <cstdint>

constexpr unsigned data_memory_size = 256;
constexpr unsigned code_memory_bytes = 512;
constexpr unsigned state_record_size = 32;
constexpr unsigned state_payload_size = data_memory_size + state_record_size;

using CodeMemoryImage = std::array<std::uint8_t, code_memory_bytes>; // word i: bytes 2i, 2i+1
using DataMemoryImage = std::array<std::uint8_t, data_memory_size>;  // byte i: data address i
using StateRecord = std::array<std::uint8_t, state_record_size>;

// The memory-mapped devices of data memory.
constexpr std::uint8_t switches_address = 0x80;
constexpr std::uint8_t buttons_address = 0x81;
constexpr std::uint8_t display_low_address = 0x82;
constexpr std::uint8_t display_high_address = 0x83;

// Byte positions in the state record; bytes 23 to 31 are not interpreted.
namespace record_byte {
constexpr unsigned R0 = 0; // R0 to R7 in bytes 0 to 7
constexpr unsigned ALU_A = 8;
constexpr unsigned ALU_B = 9;
constexpr unsigned BUS_C = 10;
constexpr unsigned ALU_OUT = 11;
constexpr unsigned AC = 12;
constexpr unsigned PC = 13;
constexpr unsigned SP = 14;
constexpr unsigned MDR = 15;
constexpr unsigned MAR = 16;
constexpr unsigned SR = 17;
constexpr unsigned IR_HIGH = 18;
constexpr unsigned IR_LOW = 19;
constexpr unsigned SIGNALS_1 = 20;
constexpr unsigned SIGNALS_2 = 21;
constexpr unsigned SIGNALS_3 = 22;
} // namespace record_byte

// The status register's flags.
namespace flag {
constexpr std::uint8_t C = 1;
constexpr std::uint8_t Z = 2;
constexpr std::uint8_t N = 4;
constexpr std::uint8_t V = 8;
} // namespace flag

// A control signal: its byte in the record and its bit (7 is the most significant).
struct SignalBit {
    unsigned byte;
    unsigned bit;
    bool in(const StateRecord &record) const { return (record[byte] >> bit) & 1u; }
};

// A signal of the control word as the record holds it: the word's bits 23-16 are byte 20.
constexpr SignalBit signalOf(control_word bit) {
    unsigned position = 0;
    while ((bit >> position) != 1) {
        ++position;
    }
    return {record_byte::SIGNALS_3 - position / 8, position % 8};
}

namespace control_signal {
constexpr SignalBit Wreg = signalOf(signal_bit::Wreg), Wmar = signalOf(signal_bit::Wmar),
                    IOmdr = signalOf(signal_bit::IOmdr), Wmdr = signalOf(signal_bit::Wmdr),
                    Ipc = signalOf(signal_bit::Ipc), Rpc = signalOf(signal_bit::Rpc),
                    Wpc = signalOf(signal_bit::Wpc), Wir = signalOf(signal_bit::Wir);
constexpr SignalBit inm = signalOf(signal_bit::inm), Ws = signalOf(signal_bit::Ws),
                    Isp = signalOf(signal_bit::Isp), Dsp = signalOf(signal_bit::Dsp),
                    Csp = signalOf(signal_bit::Csp), Rsp = signalOf(signal_bit::Rsp),
                    Wmem = signalOf(signal_bit::Wmem), Rmem = signalOf(signal_bit::Rmem);
constexpr SignalBit Wac = signalOf(signal_bit::Wac), Rac = signalOf(signal_bit::Rac),
                    OP3 = signalOf(0x08), OP2 = signalOf(0x04), OP1 = signalOf(0x02),
                    OP0 = signalOf(0x01);
static_assert(Wreg.byte == 20 && Wreg.bit == 7 && Rmem.byte == 21 && Rmem.bit == 0 &&
              OP3.byte == 22 && OP3.bit == 3);
} // namespace control_signal

// The micro-instruction's three signal bytes as one word, and back.
inline control_word controlWord(const StateRecord &record) {
    return static_cast<control_word>(record[record_byte::SIGNALS_1]) << 16 |
           static_cast<control_word>(record[record_byte::SIGNALS_2]) << 8 |
           record[record_byte::SIGNALS_3];
}
inline void setControlWord(StateRecord &record, control_word word) {
    record[record_byte::SIGNALS_1] = static_cast<std::uint8_t>(word >> 16);
    record[record_byte::SIGNALS_2] = static_cast<std::uint8_t>(word >> 8);
    record[record_byte::SIGNALS_3] = static_cast<std::uint8_t>(word);
}
inline std::uint16_t instructionRegister(const StateRecord &record) {
    return static_cast<std::uint16_t>(record[record_byte::IR_HIGH] << 8 |
                                      record[record_byte::IR_LOW]);
}

// Where the control unit is: waiting for the start signal (or stopped), fetching, executing.
enum class unit_phase : std::uint8_t { wait, fetch, execute };

// WAIT shows no active signal; FETCH is the micro-instruction that loads IR.
inline unit_phase phaseOf(control_word word) {
    if (word == wait_word) {
        return unit_phase::wait;
    }
    return (word & signal_bit::Wir) != 0 ? unit_phase::fetch : unit_phase::execute;
}
inline unit_phase phaseOf(const StateRecord &record) {
    return phaseOf(controlWord(record));
}
