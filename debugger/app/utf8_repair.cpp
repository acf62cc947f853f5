/*
 * Copies text while replacing whatever is not well-formed UTF-8. ASCII passes straight through;
 * any other byte is looked up in a table of lead bytes, and the bytes after it are checked against
 * the ranges found there.
 */
#include "debugger/app/utf8_repair.h"

#include <cstdint>

namespace {

// The well-formed sequences of Unicode: by lead byte, the length and the range of the second
// byte (every later byte is 80-BF).
struct lead_range {
    std::uint8_t first, last;
    std::size_t length;
    std::uint8_t secondLow, secondHigh;
};

// The narrowed second bytes shut out overlong forms (E0, F0), surrogates (ED) and values above
// U+10FFFF (F4). Bytes in no row, such as 80 or C0, cannot start a sequence.
const lead_range leads[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

const lead_range *leadOf(std::uint8_t byte) {
    for (const lead_range &lead : leads) {
        if (byte >= lead.first && byte <= lead.last) {
            return &lead;
        }
    }
    return nullptr;
}

const char replacement[] = "\xEF\xBF\xBD";

} // namespace

std::string repairUtf8(const std::string &bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (byte < 0x80) {
            text += bytes[i++];
            continue;
        }
        const lead_range *lead = leadOf(byte);
        std::size_t valid = 1; // bytes of the sequence found well-formed so far
        while (lead != nullptr && valid < lead->length && i + valid < bytes.size()) {
            const auto next = static_cast<std::uint8_t>(bytes[i + valid]);
            const bool fits = valid == 1 ? next >= lead->secondLow && next <= lead->secondHigh
                                         : next >= 0x80 && next <= 0xBF;
            if (!fits) {
                break;
            }
            ++valid;
        }
        // E2 82 41 stops with valid at 2 of 3: one replacement is written, and 41 is read next as
        // a plain "A".
        if (lead != nullptr && valid == lead->length) {
            text.append(bytes, i, valid);
        } else {
            text += replacement;
        }
        // At least 1, so the loop always advances, and a byte that did not fit is examined again
        // as a possible start.
        i += valid;
    }
    return text;
}
