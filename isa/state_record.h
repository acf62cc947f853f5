// The machine's shared facts: the memory images as they travel to the board, and the 32-byte
// state record a state read returns after the data memory. Nothing else indexes the record by
// number.
#pragma once

#include "control_word.h"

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

namespace control_signal {
constexpr SignalBit Wreg{20, 7}, Wmar{20, 6}, IOmdr{20, 5}, Wmdr{20, 4}, Ipc{20, 3}, Rpc{20, 2},
    Wpc{20, 1}, Wir{20, 0};
constexpr SignalBit inm{21, 7}, Ws{21, 6}, Isp{21, 5}, Dsp{21, 4}, Csp{21, 3}, Rsp{21, 2},
    Wmem{21, 1}, Rmem{21, 0};
constexpr SignalBit Wac{22, 7}, Rac{22, 6}, OP3{22, 3}, OP2{22, 2}, OP1{22, 1}, OP0{22, 0};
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
