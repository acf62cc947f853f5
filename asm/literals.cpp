/*
 * Each conversion tests the token's length before reading its digits, so the library calls see
 * only short numbers; a refused token yields 0.
 */
#include "asm/literals.h"

#include "asm/memory.h"
#include "asm/t-error.h"

#include <cstdlib>
#include <cstring>

char *process_label(const char *text) {
    return stringtoupper(text);
}

unsigned process_register(const char *text) {
    return static_cast<unsigned>(text[1] - '0');
}

unsigned process_decimal(const char *text) {
    // Four characters are enough for "-128". Leading zeros count too: "0255" passes, "00255" does
    // not.
    if (std::strlen(text) > 4) {
        report_token_error(text, "decimal literal is too long", 5);
        return 0;
    }
    const long value = std::strtol(text, nullptr, 10);
    if (value > 255 || value < -128) {
        report_token_error(text, "integer is out of range", 4);
        return 0;
    }
    // Negative values become their two's complement byte: -1 gives 255, and -128 gives 128.
    return static_cast<unsigned>(value) & 0xFFu;
}

unsigned process_bin(const char *text) {
    // Two prefix characters and exactly eight digits: the digits 00000101 give 5.
    if (std::strlen(text) != 10) {
        report_token_error(text, "binary literal does not have the right length", 5);
        return 0;
    }
    return static_cast<unsigned>(std::strtoul(text + 2, nullptr, 2));
}

unsigned process_numeral_hex(const char *text, unsigned prefix_length) {
    // The subtraction is unsigned, so the prefix must not be longer than the token.
    if (std::strlen(text) - prefix_length > 2) {
        report_token_error(text, "hexadecimal literal is too long", 5);
        return 0;
    }
    return static_cast<unsigned>(std::strtoul(text + prefix_length, nullptr, 16));
}
