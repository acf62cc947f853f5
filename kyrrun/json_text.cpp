#include "kyrrun/json_text.h"

#include <cstdio>

namespace {

// Well-formed UTF-8 by its first byte: the length, and the range of the second byte that keeps
// out overlong forms, surrogates and code points past U+10FFFF. Later bytes are 80..BF.
struct lead_byte {
    unsigned char first, last;
    unsigned length;
    unsigned char second_low, second_high;
};
const lead_byte lead_bytes[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

const char replacement[] = "\xEF\xBF\xBD"; // U+FFFD

// How many bytes from `at` form one well-formed character (0: none), and how many to skip.
std::size_t well_formed(const std::string &text, std::size_t at, std::size_t &skip) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    skip = 1;
    for (const lead_byte &lead : lead_bytes) {
        if (c < lead.first || c > lead.last) {
            continue;
        }
        for (unsigned i = 1; i < lead.length; ++i) {
            const unsigned char low = i == 1 ? lead.second_low : 0x80;
            const unsigned char high = i == 1 ? lead.second_high : 0xBF;
            if (at + i >= text.size() || static_cast<unsigned char>(text[at + i]) < low ||
                static_cast<unsigned char>(text[at + i]) > high) {
                skip = i; // the valid start is replaced as one
                return 0;
            }
        }
        skip = lead.length;
        return lead.length;
    }
    return 0;
}

} // namespace

std::string json_string(const std::string &text) {
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++at;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
            ++at;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++at;
        } else {
            std::size_t skip = 1;
            const std::size_t length = well_formed(text, at, skip);
            out += length != 0 ? text.substr(at, length) : replacement;
            at += skip;
        }
    }
    return out + "\"";
}

std::string utf8_text(const std::string &text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            out += text[at++];
            continue;
        }
        std::size_t skip = 1;
        const std::size_t length = well_formed(text, at, skip);
        out += length != 0 ? text.substr(at, length) : replacement;
        at += skip;
    }
    return out;
}
