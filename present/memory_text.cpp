/*
 * Converts between the text and the byte of a data memory cell: a typed hexadecimal address to its
 * value, and a value to its signed decimal text.
 */
#include "present/memory_text.h"

#include <cctype>

std::optional<std::uint8_t> parseDataAddress(const std::string &text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return std::nullopt;
    }
    std::string digits = text.substr(first, text.find_last_not_of(' ') + 1 - first);
    if (digits.rfind('$', 0) == 0) {
        digits.erase(0, 1);
    } else if (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0) {
        digits.erase(0, 2);
    }
    // A lone "$" or "0x" has no digits left here and is refused. Two digits at most keep the value
    // within 0xFF, so the final cast loses nothing.
    if (digits.empty() || digits.size() > 2) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        // Each digit moves the earlier one up four bits: "8f" gives 8 * 16 + 15 = 143.
        value =
            value * 16 + (std::isdigit(static_cast<unsigned char>(c))
                              ? unsigned(c - '0')
                              : unsigned(std::toupper(static_cast<unsigned char>(c)) - 'A' + 10));
    }
    return static_cast<std::uint8_t>(value);
}

std::string signedValueText(std::uint8_t value) {
    return std::to_string(static_cast<int>(static_cast<std::int8_t>(value)));
}
