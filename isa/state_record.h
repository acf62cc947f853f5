// The images the debugger keeps and the 32-byte state record a state read returns.
#pragma once

#include <array>
#include <cstdint>

using CodeMemoryImage = std::array<std::uint8_t, 512>; // word i: bytes 2i (high) and 2i+1
using DataMemoryImage = std::array<std::uint8_t, 256>; // byte i: data address i
using StateRecord = std::array<std::uint8_t, 32>;

// Byte positions in the state record.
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
