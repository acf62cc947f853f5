/*
 * Builds the editor's Spanish Markdown texts from a table of keywords and from the definitions of
 * the instruction set and its microcode. The opcode in a keyword's row picks the operand form,
 * which gives the source form and the bit pattern, and the microprogram, which gives the cycle
 * count and the numbered steps. Control words are put into words by the same decoder that reads
 * state records. The effect sentences are fixed text, so a change in what an instruction does must
 * be made there too.
 */
#include "present/instruction_help.h"

#include "isa/isa.h"
#include "present/micro_operation.h"
#include "sim/microcode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// clang-format off
const mnemonic_info mnemonic_table[] = {
    {"ST",   OP_ST,   0, nullptr, "Guarda Ra en la memoria de datos, en la dirección que tiene Rb: M[Rb] ← Ra."},
    {"LD",   OP_LD,   0, nullptr, "Carga en Ra la celda de la memoria de datos cuya dirección tiene Rb: Ra ← M[Rb]."},
    {"STS",  OP_STS,  0, nullptr, "Guarda Ra en la celda k de la memoria de datos: M[k] ← Ra."},
    {"LDS",  OP_LDS,  0, nullptr, "Carga en Ra la celda k de la memoria de datos: Ra ← M[k]."},
    {"CALL", OP_CALL, 0, nullptr, "Llama a la subrutina de la dirección k: guarda en la pila la dirección de vuelta y PC ← k."},
    {"RET",  OP_RET,  0, nullptr, "Vuelve de una subrutina: saca de la pila la dirección de vuelta y la pone en PC."},
    {"BREQ", OP_BR,   0, nullptr, "Salta a k si Z = 1 (el último resultado fue cero): PC ← k."},
    {"BRZS", OP_BR,   0, "BREQ",  "Salta a k si Z = 1 (el último resultado fue cero): PC ← k."},
    {"BRCS", OP_BR,   1, nullptr, "Salta a k si C = 1 (hubo acarreo, o en una resta el primero era menor sin signo): PC ← k."},
    {"BRLO", OP_BR,   1, "BRCS",  "Salta a k si C = 1 (hubo acarreo, o en una resta el primero era menor sin signo): PC ← k."},
    {"BRVS", OP_BR,   2, nullptr, "Salta a k si V = 1 (desbordamiento con signo): PC ← k."},
    {"BRLT", OP_BR,   3, nullptr, "Salta a k si N ≠ V (en una comparación, menor con signo): PC ← k."},
    {"JMP",  OP_JMP,  0, nullptr, "Salta a la dirección k: PC ← k."},
    {"ADD",  OP_ADD,  0, nullptr, "Suma: Ra ← Ra + Rb. Cambia V, N, Z y C."},
    {"SUB",  OP_SUB,  0, nullptr, "Resta: Ra ← Ra - Rb. Cambia V, N, Z y C."},
    {"CP",   OP_CP,   0, nullptr, "Compara Ra con Rb: calcula Ra - Rb sin guardarlo. Cambia V, N, Z y C."},
    {"MOV",  OP_MOV,  0, nullptr, "Copia Rb en Ra: Ra ← Rb. Cambia N y Z."},
    {"CLC",  OP_CLC,  0, nullptr, "Pone a cero la bandera de acarreo: C ← 0."},
    {"SEC",  OP_SEC,  0, nullptr, "Pone a uno la bandera de acarreo: C ← 1."},
    {"ROR",  OP_ROR,  0, nullptr, "Rota Ra un bit a la derecha a través del acarreo: el bit 0 pasa a C y C al bit 7. V ← 0; cambia N y Z."},
    {"ROL",  OP_ROL,  0, nullptr, "Rota Ra un bit a la izquierda a través del acarreo: el bit 7 pasa a C y C al bit 0. V ← 0; cambia N y Z."},
    {"STOP", OP_STOP, 0, nullptr, "Detiene el procesador: la unidad de control queda en espera (WAIT)."},
    {"ADDI", OP_ADDI, 0, nullptr, "Suma un valor inmediato: Ra ← Ra + k. Cambia V, N, Z y C."},
    {"SUBI", OP_SUBI, 0, nullptr, "Resta un valor inmediato: Ra ← Ra - k. Cambia V, N, Z y C."},
    {"CPI",  OP_CPI,  0, nullptr, "Compara Ra con el valor inmediato k: calcula Ra - k sin guardarlo. Cambia V, N, Z y C."},
    {"LDI",  OP_LDI,  0, nullptr, "Carga el valor inmediato k en Ra: Ra ← k. Cambia N y Z."},
};
// clang-format on
const unsigned mnemonic_count = sizeof mnemonic_table / sizeof mnemonic_table[0];

namespace {

// An absent part gives an empty string, so source_form tests for it first and adds no stray blank
// or comma.
const char *part_text(operand_part part) {
    switch (part) {
    case operand_part::reg_a:
        return "Ra";
    case operand_part::reg_b:
        return "Rb";
    case operand_part::reg_b_indirect:
        return "(Rb)";
    case operand_part::byte_k:
        return "k";
    case operand_part::absent:
        break;
    }
    return "";
}

bool uses(const operand_form &form, operand_part part) {
    return form.first == part || form.second == part;
}

} // namespace

// The opcode indexes operand_forms directly, so it must be one that the table covers. The result
// has 17 characters: sixteen bits and the blank between the bytes.
std::string encoding_pattern(const mnemonic_info &m) {
    std::string bits;
    for (int bit = 4; bit >= 0; --bit) {
        bits += (m.opcode >> bit) & 1u ? '1' : '0';
    }
    const operand_form &form = operand_forms[m.opcode];
    // A branch carries its condition where other forms have Ra: a fixed 0, then the condition's
    // two low bits. BRLT, with condition 3, gives 011.
    if (m.opcode == OP_BR) {
        bits += '0';
        bits += m.condition & 2u ? '1' : '0';
        bits += m.condition & 1u ? '1' : '0';
    } else {
        bits += uses(form, operand_part::reg_a) ? "aaa" : "000";
    }
    bits += ' ';
    // k fills the whole low byte, while Rb takes its three low bits and leaves the other five at
    // 0.
    if (uses(form, operand_part::byte_k)) {
        bits += "kkkkkkkk";
    } else if (uses(form, operand_part::reg_b) || uses(form, operand_part::reg_b_indirect)) {
        bits += "00000bbb";
    } else {
        bits += "00000000";
    }
    return bits;
}

namespace {

// The decoder takes a state record, so the word is laid out in an otherwise zero one, high byte
// first: 0x123456 puts 0x12 in byte 20, 0x34 in 21 and 0x56 in 22. These positions must stay those
// of the record's signal bytes.
std::string sentence(control_word word) {
    StateRecord record{};
    record[20] = static_cast<std::uint8_t>(word >> 16);
    record[21] = static_cast<std::uint8_t>(word >> 8);
    record[22] = static_cast<std::uint8_t>(word);
    return decodeMicroOperation(record);
}

// Gives eight digits, leading zeros included: 5 becomes 0b00000101.
std::string binary(unsigned value) {
    std::string bits = "0b";
    for (int bit = 7; bit >= 0; --bit) {
        bits += (value >> bit) & 1u ? '1' : '0';
    }
    return bits;
}

} // namespace

// The comparison is exact, so the caller must convert to upper case first. The pointer leads into
// the static table: it stays valid and must not be freed.
const mnemonic_info *find_mnemonic(const std::string &upper_name) {
    for (unsigned i = 0; i < mnemonic_count; ++i) {
        if (upper_name == mnemonic_table[i].name) {
            return &mnemonic_table[i];
        }
    }
    return nullptr;
}

std::string source_form(const mnemonic_info &m) {
    const operand_form &form = operand_forms[m.opcode];
    std::string text = m.name;
    if (form.first != operand_part::absent) {
        text += std::string(" ") + part_text(form.first);
    }
    if (form.second != operand_part::absent) {
        text += std::string(", ") + part_text(form.second);
    }
    return text;
}

std::string cycle_text(const mnemonic_info &m) {
    const micro_program &program = micro_program_for(m.opcode);
    // The 1 is FETCH, which is not among the microprogram's own steps.
    const std::size_t cycles = 1 + program.length;
    // The last step runs only when the branch is taken, so a program of two steps gives 3 cycles
    // with the jump and 2 without.
    if (program.last_step_if_branch_taken) {
        return std::to_string(cycles) + " si salta, " + std::to_string(cycles - 1) + " si no";
    }
    return std::to_string(cycles);
}

// Another spelling has the same opcode and condition as the keyword it names in same_as, so its
// encoding and cycles come out equal and only the heading tells them apart.
std::string mnemonic_hover(const mnemonic_info &m) {
    std::string text = "**" + source_form(m) + "**";
    if (m.same_as != nullptr) {
        text += std::string(" (otra forma de ") + m.same_as + ")";
    }
    text += "\n\n" + std::string(m.effect) + "\n\n";
    text += "Codificación: `" + encoding_pattern(m) + "`\n\n";
    const micro_program &program = micro_program_for(m.opcode);
    text += "Ciclos: " + cycle_text(m) + "\n\n";
    text += "1. FETCH: `" + sentence(fetch_word) + "`\n";
    for (std::size_t i = 0; i < program.length; ++i) {
        // FETCH is item 1 of the list, so step 0 becomes item 2.
        text += std::to_string(i + 2) + ". `" + sentence(program.steps[i]) + "`";
        if (program.last_step_if_branch_taken && i + 1 == program.length) {
            text += " (solo si salta)";
        }
        text += "\n";
    }
    // With no steps the list would end at FETCH. The WAIT item shows the halted state and is not
    // counted in the cycles, which are 1 here.
    if (program.length == 0) {
        text += "2. WAIT: el procesador queda parado\n";
    }
    return text;
}

// The number is not checked, so the caller must keep it within 0 to 7.
std::string register_hover(unsigned number) {
    const std::string name = "R" + std::to_string(number);
    return "**" + name + "**: registro general " + std::to_string(number) +
           " del banco de ocho (R0-R7).\n\nEn la palabra de la instrucción va como Ra en los "
           "bits 10-8, o como Rb en los bits 2-0. En el registro de estado que lee el "
           "depurador es el byte " +
           std::to_string(number) + ".";
}

// The prefix picks the base, and the value is then shown in four readings. The lowered copy serves
// the prefix tests and the conversion; the heading keeps the spelling as typed.
std::string number_hover(const std::string &text) {
    unsigned value = 0;
    const std::string lower = [&] {
        std::string s = text;
        for (char &c : s) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        return s;
    }();
    // The assembler's own limits: four characters of decimal, eight binary digits, two hex.
    if (lower.rfind("0b", 0) == 0) {
        // Two characters of prefix and eight digits make ten, so 0b101 gives the empty text.
        if (lower.size() != 10) {
            return "";
        }
        value = static_cast<unsigned>(std::strtoul(lower.c_str() + 2, nullptr, 2));
    } else if (lower[0] == '$' || lower.rfind("0x", 0) == 0) {
        const std::size_t prefix = lower[0] == '$' ? 1 : 2;
        if (lower.size() - prefix > 2) {
            return "";
        }
        value = static_cast<unsigned>(std::strtoul(lower.c_str() + prefix, nullptr, 16));
    } else {
        if (lower.size() > 4) {
            return "";
        }
        // Base 10 is given outright, so a leading zero does not mean octal: 010 is 10.
        const long decimal = std::strtol(lower.c_str(), nullptr, 10);
        if (decimal > 255 || decimal < -128) {
            return "";
        }
        // Keeps the two's complement byte of a negative number: -3 becomes 253, shown as $FD and
        // 0b11111101.
        value = static_cast<unsigned>(decimal) & 0xFFu;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "$%02X", value);
    // From 128 up the top bit is set and the signed reading is negative: 253 - 256 = -3, while 127
    // stays 127.
    const int signed_value = value >= 128 ? static_cast<int>(value) - 256 : static_cast<int>(value);
    return "**" + text + "**\n\n- decimal: " + std::to_string(value) +
           "\n- con signo: " + std::to_string(signed_value) + "\n- hexadecimal: " + hex +
           "\n- binario: " + binary(value);
}
