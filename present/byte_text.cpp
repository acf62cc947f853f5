/*
 * Converts between a byte and its two hexadecimal digits, through a digit table one way and
 * character arithmetic the other.
 */
#include "present/byte_text.h"

namespace {
const char hexDigits[] = "0123456789ABCDEF";

unsigned digitValue(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<unsigned>(c - 'A' + 10);
    }
    return 0;
}
} // namespace

std::string formatHexByte(std::int16_t value) {
    // The mask keeps both digit indexes below 16 for larger values too: 300 becomes 44, written
    // "2C".
    const unsigned byte = static_cast<unsigned>(value < 0 ? value + 256 : value) & 0xFFu;
    return {hexDigits[byte / 16], hexDigits[byte % 16]};
}

std::uint8_t parseHexByte(const std::string &text) {
    const unsigned high = text.size() > 0 ? digitValue(text[0]) : 0;
    const unsigned low = text.size() > 1 ? digitValue(text[1]) : 0;
    return static_cast<std::uint8_t>(high * 16 + low);
}
