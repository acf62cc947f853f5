/*
 * Converts bytes to base64 text and back through one shared 64-character alphabet, three bytes to
 * four characters.
 */
#include "dap/base64.h"

namespace {
const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c) {
    for (int i = 0; i < 64; ++i) {
        if (alphabet[i] == c) {
            return i;
        }
    }
    return -1;
}
} // namespace

std::string toBase64(const std::uint8_t *bytes, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; i += 3) {
        const unsigned a = bytes[i];
        const unsigned b = i + 1 < count ? bytes[i + 1] : 0;
        const unsigned c = i + 2 < count ? bytes[i + 2] : 0;
        // Bytes missing from the last group count as zero here, and their characters become '='
        // below. The single byte 0x4D gives the group 0x4D0000, the indices 19 and 16, and so
        // "TQ==".
        const unsigned group = a << 16 | b << 8 | c;
        text += alphabet[group >> 18 & 63];
        text += alphabet[group >> 12 & 63];
        text += i + 1 < count ? alphabet[group >> 6 & 63] : '=';
        text += i + 2 < count ? alphabet[group & 63] : '=';
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> fromBase64(const std::string &text) {
    std::vector<std::uint8_t> bytes;
    unsigned group = 0;
    int bits = 0;
    std::size_t padding = 0;
    for (const char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        const int value = valueOf(c);
        if (value < 0 || padding > 0) {
            return std::nullopt;
        }
        // Fewer than 8 bits are pending before each shift, so the mask drops only bits already
        // emitted. For "TQ==", 19 and 16 make 1232 in 12 bits; shifting out the low 4 leaves 77,
        // the byte 0x4D.
        group = (group << 6 | static_cast<unsigned>(value)) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>(group >> bits & 0xFF));
        }
    }
    if (padding > 2) {
        return std::nullopt;
    }
    return bytes;
}
