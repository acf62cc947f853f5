/*
 * Holds the instruction set as tables indexed by opcode, with the test that tells a defined word
 * by its high byte.
 */
#include "isa/isa.h"

namespace {
constexpr operand_part none = operand_part::absent;
constexpr operand_part ra = operand_part::reg_a;
constexpr operand_part rb = operand_part::reg_b;
constexpr operand_part rb_ind = operand_part::reg_b_indirect;
constexpr operand_part k = operand_part::byte_k;
} // namespace

// clang-format off
const char *const nemonics[opcode_count] = {
    "ST",   "LD",   "STS",   "LDS",  "CALL",  "RET",  "BR",    "JMP",
    "ADD",  nullptr, "SUB",  "CP",   nullptr, nullptr, nullptr, "MOV",
    nullptr, nullptr, "CLC", "SEC",  "ROR",   "ROL",  nullptr, "STOP",
    "ADDI", nullptr, "SUBI", "CPI",  nullptr, nullptr, nullptr, "LDI",
};

// RET and the unassigned slots share {none, none}, so only a null in nemonics marks a slot as
// unassigned; both tables have to keep the same slot order.
const operand_form operand_forms[opcode_count] = {
    {rb_ind, ra}, {ra, rb_ind}, {k, ra},     {ra, k},     {k, none},    {none, none}, {k, none},    {k, none},
    {ra, rb},     {none, none}, {ra, rb},    {ra, rb},    {none, none}, {none, none}, {none, none}, {ra, rb},
    {none, none}, {none, none}, {none, none}, {none, none}, {ra, none}, {ra, none},   {none, none}, {none, none},
    {ra, k},      {none, none}, {ra, k},     {ra, k},     {none, none}, {none, none}, {none, none}, {ra, k},
};
// clang-format on

const char *const branch_names[4] = {"EQ", "CS", "VS", "LT"};

bool is_defined_word(std::uint8_t high) {
    const unsigned op = opcode_of(high);
    if (nemonics[op] == nullptr) {
        return false;
    }
    // High byte 0x34 is slot 6 with bit 2 set, which is bit 10 of the word, so it is undefined;
    // 0x33 is a branch with condition 3, LT.
    return !(op == OP_BR && (high & 4u) != 0);
}
