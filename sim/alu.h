// The ALU and the branch conditions, inline: every clock edge that writes AC or SR uses them.
#pragma once

#include "isa/state_record.h"

#include <cstdint>

struct alu_output {
    std::uint8_t result;
    std::uint8_t status; // the new SR (Sout)
};

namespace alu_detail {
inline std::uint8_t zero_and_negative(std::uint8_t result) {
    return static_cast<std::uint8_t>((result == 0 ? flag::Z : 0) | (result & 0x80 ? flag::N : 0));
}

inline std::uint8_t with_flag(std::uint8_t status, std::uint8_t bit, bool on) {
    return static_cast<std::uint8_t>(on ? status | bit : status & ~bit);
}
} // namespace alu_detail

// Works in a wider type and keeps the low 8 bits. Apart from CLC and SEC, which return early with
// Z and N as they were, each operation takes Z and N from the result; the passes leave C and V
// alone. An op outside the list gives 0 and so sets Z.
inline alu_output alu(unsigned op, std::uint8_t a, std::uint8_t b, std::uint8_t sr) {
    using namespace alu_detail;
    unsigned wide = 0;
    std::uint8_t status = sr;
    switch (op) {
    case 0: // ADD
        wide = unsigned(a) + b;
        status = with_flag(status, flag::C, wide > 0xFF);
        // V means that two operands of one sign gave a result of the other: 0x64 + 0x64 = 0xC8
        // sets V but not C.
        status = with_flag(status, flag::V, (~(a ^ b) & (a ^ wide) & 0x80) != 0);
        break;
    case 1: // SUB
        wide = unsigned(a) - b;
        // C is the borrow: 5 - 7 leaves 0xFE with C set.
        status = with_flag(status, flag::C, a < b);
        status = with_flag(status, flag::V, ((a ^ b) & (a ^ wide) & 0x80) != 0);
        break;
    case 2: // PASS_B
        wide = b;
        break;
    case 3: // PASS_A
        wide = a;
        break;
    case 4: // ROR through carry
        // The old C enters at bit 7 and bit 0 becomes the new C: 0x01 with C set gives 0x80, and C
        // stays set.
        wide = unsigned(a >> 1) | ((sr & flag::C) ? 0x80u : 0u);
        status = with_flag(status, flag::C, a & 1);
        status = with_flag(status, flag::V, false);
        break;
    case 5: // ROL through carry
        wide = unsigned(a << 1) | ((sr & flag::C) ? 1u : 0u);
        status = with_flag(status, flag::C, a & 0x80);
        status = with_flag(status, flag::V, false);
        break;
    case 6: // CLC: only C changes
        return {a, with_flag(sr, flag::C, false)};
    case 7: // SEC
        return {a, with_flag(sr, flag::C, true)};
    default:
        wide = 0;
        break;
    }
    const std::uint8_t result = static_cast<std::uint8_t>(wide);
    status = static_cast<std::uint8_t>((status & ~(flag::Z | flag::N)) | zero_and_negative(result));
    return {result, static_cast<std::uint8_t>(status & 0x0F)};
}

inline bool branch_taken(unsigned condition, std::uint8_t sr) {
    switch (condition & 3u) {
    case 0:
        return sr & flag::Z;
    case 1:
        return sr & flag::C;
    case 2:
        return sr & flag::V;
    default:
        // Signed less-than after a SUB: 0x80 - 0x01 leaves 0x7F with N clear and V set, so the
        // branch is taken, as -128 < 1.
        return ((sr & flag::N) != 0) != ((sr & flag::V) != 0);
    }
}
