// The KYR instruction word, shared by the assembler, the disassembler and the emulator.
// Word layout: opcode in bits 15-11, Ra (or the branch condition) in bits 10-8, the byte
// operand k (or Rb in bits 2-0) in bits 7-0. Images store the high byte first.
#pragma once

#include <cstdint>

enum opcode : unsigned {
    OP_ST = 0,
    OP_LD = 1,
    OP_STS = 2,
    OP_LDS = 3,
    OP_CALL = 4,
    OP_RET = 5,
    OP_BR = 6,
    OP_JMP = 7,
    OP_ADD = 8,
    OP_SUB = 10,
    OP_CP = 11,
    OP_MOV = 15,
    OP_CLC = 18,
    OP_SEC = 19,
    OP_ROR = 20,
    OP_ROL = 21,
    OP_STOP = 23,
    OP_ADDI = 24,
    OP_SUBI = 26,
    OP_CPI = 27,
    OP_LDI = 31,
};

constexpr unsigned opcode_count = 32;
constexpr unsigned program_words = 256;
constexpr unsigned image_bytes = 2 * program_words;

// One operand as it is written in the source text.
enum class operand_part : std::uint8_t {
    absent,
    reg_a,          // Ra, bits 10-8
    reg_b,          // Rb, bits 2-0
    reg_b_indirect, // (Rb)
    byte_k,         // k, bits 7-0
};

struct operand_form {
    operand_part first;
    operand_part second;
};

// Mnemonic per opcode slot; nullptr where the slot is unassigned. Slot 6 is "BR", to which
// the condition name of bits 9-8 is appended.
extern const char *const nemonics[opcode_count];
extern const char *const branch_names[4];
extern const operand_form operand_forms[opcode_count];

constexpr unsigned opcode_of(std::uint8_t high) {
    return high >> 3;
}
constexpr unsigned reg_a_of(std::uint8_t high) {
    return high & 7u;
}
constexpr unsigned condition_of(std::uint8_t high) {
    return high & 3u;
}
constexpr unsigned reg_b_of(std::uint8_t low) {
    return low & 7u;
}
constexpr std::uint8_t encode_high(unsigned op, unsigned ra) {
    return static_cast<std::uint8_t>(op << 3 | (ra & 7u));
}

// A word is undefined when its slot is unassigned, or when it is a branch with bit 10 set.
bool is_defined_word(std::uint8_t high);
