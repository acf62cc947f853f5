// The source cut into tokens by the assembler's own rules (longest match, the first rule on a
// tie, case-insensitive), with where each one stands: what the editor marks and points at.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class token_kind {
    directive,   // .EQU, .OPCODE
    mnemonic,    // an instruction keyword
    reg,         // R0 to R7
    number,      // any of the four forms, well formed or not
    name,        // a label or an .EQU name
    punctuation, // ( ) , : =
    comment,
    unexpected, // a byte the assembler warns about and drops
};

struct source_token {
    token_kind kind;
    std::size_t begin; // byte offsets in the whole text
    std::size_t end;
};

// The tokens of one assembler line: the bytes from `begin` up to the newline or `end`.
std::vector<source_token> line_tokens(const std::string &text, std::size_t begin, std::size_t end);

// Whether the word is R0 to R7, in either case: a register, never a name.
bool is_register_name(const std::string &word);

// The text in upper case, as the assembler folds names and keywords.
std::string upper(std::string text);
