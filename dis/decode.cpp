/*
 * Builds the text of an instruction from tables: the opcode, taken from the high byte, picks the
 * nemonic and the form of up to two operands, and append_part writes each operand from the byte
 * that holds it.
 */
#include "dis/decode.h"

#include "isa/isa.h"

#include <cstdio>

namespace {

void append_part(std::string &line, const char *separator, operand_part part, std::uint8_t high,
                 std::uint8_t low) {
    char text[16];
    switch (part) {
    case operand_part::absent:
        // Returns before the separator is added, so a missing operand leaves no trailing space or
        // comma.
        return;
    case operand_part::reg_a:
        std::snprintf(text, sizeof text, "R%X", reg_a_of(high));
        break;
    case operand_part::reg_b:
        std::snprintf(text, sizeof text, "R%X", reg_b_of(low));
        break;
    case operand_part::reg_b_indirect:
        std::snprintf(text, sizeof text, "(R%X)", reg_b_of(low));
        break;
    case operand_part::byte_k:
        std::snprintf(text, sizeof text, "$%.2X", static_cast<unsigned>(low));
        break;
    }
    line += separator;
    line += text;
}

} // namespace

std::string disassemble_word(std::uint8_t high, std::uint8_t low) {
    // Undefined words still give a line, with both bytes kept: $AB and $CD would read ".OPCODE
    // $AB,$CD".
    if (!is_defined_word(high)) {
        char text[24];
        std::snprintf(text, sizeof text, ".OPCODE $%.2X,$%.2X", static_cast<unsigned>(high),
                      static_cast<unsigned>(low));
        return text;
    }
    const unsigned op = opcode_of(high);
    std::string line = nemonics[op];
    if (op == OP_BR) {
        line += branch_names[condition_of(high)];
    }
    const operand_form form = operand_forms[op];
    append_part(line, " ", form.first, high, low);
    append_part(line, ", ", form.second, high, low);
    return line;
}
