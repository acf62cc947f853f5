// What the editor tells about the words of a source: each instruction keyword with its encoding,
// effect, cycles and micro-operations, the registers, and the values of a number.
#pragma once

#include <string>

struct mnemonic_info {
    const char *name; // as the assembler's keyword, upper case
    unsigned opcode;
    unsigned condition;  // the branch condition (BR keywords only)
    const char *same_as; // the keyword it is another spelling of, or nullptr
    const char *effect;  // what it does, in the words of the course
};

// The 26 instruction keywords, in the order of the instruction set.
extern const mnemonic_info mnemonic_table[];
extern const unsigned mnemonic_count;

// The keyword of that upper-case spelling, or nullptr.
const mnemonic_info *find_mnemonic(const std::string &upper_name);

// The source form, as "ADDI Ra, k".
std::string source_form(const mnemonic_info &m);

// The word's sixteen bits: the opcode's five, then a, b and k where the form puts them
// ("01100aaa kkkkkkkk").
std::string encoding_pattern(const mnemonic_info &m);
// Its clock cycles, FETCH included: "4", or "3 si salta, 2 si no".
std::string cycle_text(const mnemonic_info &m);

// Markdown texts for a hover, and for the debugger's instruction reference.
std::string mnemonic_hover(const mnemonic_info &m);
std::string register_hover(unsigned number);
// The number as written; empty when the assembler refuses it.
std::string number_hover(const std::string &text);
