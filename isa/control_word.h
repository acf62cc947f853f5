// A micro-instruction as the three control-signal bytes of the state record (bytes 20, 21 and
// 22), held in one integer as 0xBBCCDD: byte 20 in bits 23-16, byte 21 in 15-8, byte 22 in 7-0.
#pragma once

#include <cstdint>

using control_word = std::uint32_t;

namespace signal_bit {
// byte 20
constexpr control_word Wreg = 0x800000;
constexpr control_word Wmar = 0x400000;
constexpr control_word IOmdr = 0x200000;
constexpr control_word Wmdr = 0x100000;
constexpr control_word Ipc = 0x080000;
constexpr control_word Rpc = 0x040000;
constexpr control_word Wpc = 0x020000;
constexpr control_word Wir = 0x010000;
// byte 21
constexpr control_word inm = 0x8000;
constexpr control_word Ws = 0x4000;
constexpr control_word Isp = 0x2000;
constexpr control_word Dsp = 0x1000;
constexpr control_word Csp = 0x0800;
constexpr control_word Rsp = 0x0400;
constexpr control_word Wmem = 0x0200;
constexpr control_word Rmem = 0x0100;
// byte 22
constexpr control_word Wac = 0x80;
constexpr control_word Rac = 0x40;
constexpr control_word OP = 0x0F;
} // namespace signal_bit

constexpr control_word fetch_word = 0x090000; // IR<-CODE_MEM[PC];PC<-PC+1;
constexpr control_word wait_word = 0;
