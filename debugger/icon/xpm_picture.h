// The application's icon picture as the icon tools read it: an XPM with one character per pixel
// and colours "#RRGGBB" or "None", centred on a transparent square, and scaled down from there.
// Header only, so that each tool still builds from its one source file (scripts/windows).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <istream>
#include <map>
#include <string>
#include <vector>

namespace xpm_picture {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Square {
    int side = 0;
    std::vector<Rgba> pixels; // row by row, top first
    const Rgba &at(int x, int y) const { return pixels[std::size_t(y) * side + x]; }
};

// The quoted strings of the XPM file, in order.
inline std::vector<std::string> quotedLines(std::istream &in) {
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t open = line.find('"');
        const std::size_t close = line.rfind('"');
        if (open != std::string::npos && close > open) {
            lines.push_back(line.substr(open + 1, close - open - 1));
        }
    }
    return lines;
}

// Reads an XPM with one character per pixel and colours "#RRGGBB" or "None".
inline bool readXpm(std::istream &in, Square &square) {
    const std::vector<std::string> lines = quotedLines(in);
    int width = 0, height = 0, colours = 0, perPixel = 0;
    if (lines.empty() ||
        std::sscanf(lines[0].c_str(), "%d %d %d %d", &width, &height, &colours, &perPixel) != 4 ||
        perPixel != 1 || width <= 0 || height <= 0 ||
        lines.size() != std::size_t(1 + colours + height)) {
        return false;
    }
    std::map<char, Rgba> palette;
    for (int i = 1; i <= colours; ++i) {
        const std::string &entry = lines[i];
        unsigned r, g, b;
        if (entry.size() >= 5 && entry.compare(2, 2, "c ") == 0 && entry.substr(4) == "None") {
            palette[entry[0]] = Rgba{};
        } else if (entry.size() >= 11 &&
                   std::sscanf(entry.c_str() + 4, "#%2x%2x%2x", &r, &g, &b) == 3) {
            palette[entry[0]] = Rgba{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255};
        } else {
            return false;
        }
    }
    square.side = std::max(width, height);
    square.pixels.assign(std::size_t(square.side) * square.side, Rgba{});
    const int left = (square.side - width) / 2, top = (square.side - height) / 2;
    for (int y = 0; y < height; ++y) {
        const std::string &row = lines[1 + colours + y];
        if (row.size() != std::size_t(width)) {
            return false;
        }
        for (int x = 0; x < width; ++x) {
            const auto colour = palette.find(row[x]);
            if (colour == palette.end()) {
                return false;
            }
            square.pixels[std::size_t(top + y) * square.side + left + x] = colour->second;
        }
    }
    return true;
}

// Each target pixel is the average of the source pixels it covers, weighted by their opacity.
inline std::vector<Rgba> scaled(const Square &source, int side) {
    std::vector<Rgba> result(std::size_t(side) * side);
    for (int y = 0; y < side; ++y) {
        const int y0 = y * source.side / side, y1 = std::max(y0 + 1, (y + 1) * source.side / side);
        for (int x = 0; x < side; ++x) {
            const int x0 = x * source.side / side,
                      x1 = std::max(x0 + 1, (x + 1) * source.side / side);
            unsigned long r = 0, g = 0, b = 0, a = 0, count = 0;
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const Rgba &p = source.at(sx, sy);
                    r += p.r * p.a;
                    g += p.g * p.a;
                    b += p.b * p.a;
                    a += p.a;
                    ++count;
                }
            }
            Rgba &out = result[std::size_t(y) * side + x];
            if (a > 0) {
                out = Rgba{std::uint8_t(r / a), std::uint8_t(g / a), std::uint8_t(b / a),
                           std::uint8_t(a / count)};
            }
        }
    }
    return result;
}

// Little-endian fields of the bitmap and icon files.
inline void put16(std::string &out, unsigned value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

inline void put32(std::string &out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Reads the picture at `path`, or says on standard error that `tool` cannot.
inline bool readXpmFile(const char *tool, const char *path, Square &square) {
    std::ifstream in(path);
    if (!in || !readXpm(in, square)) {
        std::fprintf(stderr, "%s: %s is no XPM picture this converter reads\n", tool, path);
        return false;
    }
    return true;
}

// Writes `bytes` beside `path` and renames them onto it, so that a failed run leaves no half
// picture; says on standard error when it cannot.
inline bool writeFileWhole(const char *tool, const char *path, const std::string &bytes) {
    const std::string part = std::string(path) + ".part";
    std::ofstream out(part, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out || std::rename(part.c_str(), path) != 0) {
        std::remove(part.c_str());
        std::fprintf(stderr, "%s: cannot write %s\n", tool, path);
        return false;
    }
    return true;
}

} // namespace xpm_picture
