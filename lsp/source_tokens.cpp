/*
 * Cuts one line of assembler source into tokens, each recorded as a kind and a half-open range of
 * byte offsets in the whole text. The loop in line_tokens decides which token starts at the byte
 * where it stands, measures it and continues right after it, so tokens come out in order and never
 * overlap. Numbers are measured by trying each written form; words are measured first, then sorted
 * into registers, mnemonics and plain names.
 */
#include "lsp/source_tokens.h"

#include "present/instruction_help.h"

#include <cctype>

namespace {

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_hex(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool is_binary(char c) {
    return c == '0' || c == '1';
}

// Length of the run at `at` of the characters that `in` accepts, stopping at `end`.
template <typename Accepts>
std::size_t run_length(const std::string &text, std::size_t at, std::size_t end, Accepts in) {
    std::size_t n = 0;
    while (at + n < end && in(text[at + n])) {
        ++n;
    }
    return n;
}

// The word must be given in lower case, because only the text's side is folded. Text that reaches
// `end` before the word does is no match.
bool starts_caseless(const std::string &text, std::size_t at, std::size_t end, const char *word) {
    for (std::size_t i = 0; word[i] != '\0'; ++i) {
        if (at + i >= end || std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) {
            return false;
        }
    }
    return true;
}

// The longest number at `at`, 0 when none starts there.
std::size_t number_length(const std::string &text, std::size_t at, std::size_t end) {
    std::size_t longest = 0;
    const std::size_t sign = text[at] == '+' || text[at] == '-' ? 1 : 0;
    const std::size_t decimal = run_length(text, at + sign, end, is_digit);
    // A sign counts only with a decimal digit behind it; a lone "+" leaves 0 and ends up as
    // unexpected.
    if (decimal > 0) {
        longest = sign + decimal;
    }
    if (text[at] == '$') {
        const std::size_t digits = run_length(text, at + 1, end, is_hex);
        if (digits > 0 && digits + 1 > longest) {
            longest = digits + 1;
        }
    }
    if (starts_caseless(text, at, end, "0b")) {
        const std::size_t digits = run_length(text, at + 2, end, is_binary);
        if (digits > 0 && digits + 2 > longest) {
            longest = digits + 2;
        }
    }
    // For "0x1F" the decimal form has already matched the "0" with length 1; this form gives 4 and
    // wins. For "0x" with no digit behind it the 1 stands, and the "x" starts a new token.
    if (starts_caseless(text, at, end, "0x")) {
        const std::size_t digits = run_length(text, at + 2, end, is_hex);
        if (digits > 0 && digits + 2 > longest) {
            longest = digits + 2;
        }
    }
    return longest;
}

} // namespace

bool is_register_name(const std::string &word) {
    return word.size() == 2 && (word[0] == 'R' || word[0] == 'r') && word[1] >= '0' &&
           word[1] <= '7';
}

std::string upper(std::string text) {
    for (char &c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

std::vector<source_token> line_tokens(const std::string &text, std::size_t begin, std::size_t end) {
    std::vector<source_token> tokens;
    std::size_t at = begin;
    while (at < end && text[at] != '\n') {
        const char c = text[at];
        // A double quote is passed over like a blank and leaves no token.
        if (c == ' ' || c == '\t' || c == '\r' || c == '"') {
            ++at;
            continue;
        }
        std::size_t length = 1;
        token_kind kind = token_kind::unexpected;
        if (c == ';') {
            kind = token_kind::comment;
            length = run_length(text, at, end, [](char x) { return x != '\n'; });
        } else if (starts_caseless(text, at, end, ".equ") ||
                   starts_caseless(text, at, end, ".opcode")) {
            kind = token_kind::directive;
            // What follows is not looked at: ".equx" gives a directive of 4 bytes and then a
            // separate word "x".
            length = starts_caseless(text, at, end, ".equ") ? 4 : 7;
        } else if (const std::size_t number = number_length(text, at, end); number > 0) {
            kind = token_kind::number;
            length = number;
        } else if (is_letter(c)) {
            length = run_length(text, at, end,
                                [](char x) { return is_letter(x) || is_digit(x) || x == '_'; });
            const std::string word = text.substr(at, length);
            kind = is_register_name(word)                  ? token_kind::reg
                   : find_mnemonic(upper(word)) != nullptr ? token_kind::mnemonic
                                                           : token_kind::name;
        } else if (c == '(' || c == ')' || c == ',' || c == ':' || c == '=') {
            kind = token_kind::punctuation;
        }
        tokens.push_back({kind, at, at + length});
        // `length` is at least 1 in every branch, so the loop moves on even past an unexpected
        // byte.
        at += length;
    }
    return tokens;
}
