// xpm_to_png IN.xpm SIDE OUT.png: the application's icon picture as a square PNG of SIDE pixels,
// for the desktop's icon theme (share/icons/hicolor/SIDExSIDE/apps). The pixels go uncompressed
// into the zlib stream: no library is needed, and the package compresses them anyway.
#include "debugger/icon/xpm_picture.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Starts from all ones and inverts the result, as PNG requires; the table is built once, on the
// first call.
std::uint32_t crc32(const std::string &bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        c = table[(c ^ std::uint8_t(byte)) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const std::string &bytes) {
    std::uint32_t a = 1, b = 0;
    for (const char byte : bytes) {
        // Without the cast, bytes from 0x80 up would count as negative where char is signed.
        a = (a + std::uint8_t(byte)) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void putBigEndian(std::string &out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += char((value >> shift) & 0xFF);
    }
}

// The length counts only the data, while the checksum covers the type and the data but not the
// length.
void putChunk(std::string &out, const char *type, const std::string &data) {
    putBigEndian(out, std::uint32_t(data.size()));
    const std::string typed = type + data;
    out += typed;
    putBigEndian(out, crc32(typed));
}

// A zlib stream of stored (uncompressed) blocks.
std::string zlibStored(const std::string &raw) {
    std::string out = "\x78\x01";
    std::size_t at = 0;
    do {
        // A stored block's length field has 16 bits. For side 256 the raw data is 256 * (1 + 1024)
        // = 262400 bytes: four full blocks and a last one of 260.
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        out += char(at + length == raw.size() ? 1 : 0); // last block?
        out += char(length & 0xFF);
        out += char(length >> 8);
        // The format repeats the length with its bits inverted, low byte first like the length
        // itself.
        out += char(~length & 0xFF);
        out += char((~length >> 8) & 0xFF);
        out.append(raw, at, length);
        at += length;
    } while (at < raw.size());
    // The checksum is taken over the raw bytes, without the block headers, and unlike the block
    // lengths it is stored high byte first.
    putBigEndian(out, adler32(raw));
    return out;
}

// 8-bit RGBA, no interlace; each row starts with filter type 0 (none).
std::string png(const std::vector<xpm_picture::Rgba> &pixels, int side) {
    std::string header;
    putBigEndian(header, std::uint32_t(side));
    putBigEndian(header, std::uint32_t(side));
    // The explicit length is needed because the literal holds zero bytes, at the first of which it
    // would otherwise end.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string raw;
    for (int y = 0; y < side; ++y) {
        raw += '\0';
        for (int x = 0; x < side; ++x) {
            const xpm_picture::Rgba &p = pixels[std::size_t(y) * side + x];
            raw += {char(p.r), char(p.g), char(p.b), char(p.a)};
        }
    }
    std::string file = "\x89PNG\r\n\x1a\n";
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", zlibStored(raw));
    putChunk(file, "IEND", "");
    return file;
}

} // namespace

int main(int argc, char **argv) {
    // A wrong argument count gives 0, and so does text that is no number, so the one range check
    // below catches both.
    const int side = argc == 4 ? std::atoi(argv[2]) : 0;
    if (side < 1 || side > 1024) {
        std::fprintf(stderr, "Usage: xpm_to_png IN.xpm SIDE OUT.png (SIDE: 1 to 1024)\n");
        return 2;
    }
    xpm_picture::Square picture;
    if (!xpm_picture::readXpmFile("xpm_to_png", argv[1], picture)) {
        return 1;
    }
    const std::string file = png(xpm_picture::scaled(picture, side), side);
    return xpm_picture::writeFileWhole("xpm_to_png", argv[3], file) ? 0 : 1;
}
