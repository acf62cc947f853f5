// xpm_to_ico IN.xpm OUT.ico: the application's icon picture as a Windows icon file, for the
// executable's icon resource. The picture is centred on a transparent square and scaled down
// (averaging the covered pixels) to the sizes Windows asks for: title bar, task bar, desktop.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Square {
    int side = 0;
    std::vector<Rgba> pixels; // row by row, top first
    const Rgba &at(int x, int y) const { return pixels[std::size_t(y) * side + x]; }
};

// The quoted strings of the XPM file, in order.
std::vector<std::string> quotedLines(std::istream &in) {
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
bool readXpm(std::istream &in, Square &square) {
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
std::vector<Rgba> scaled(const Square &source, int side) {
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

void put16(std::string &out, unsigned value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void put32(std::string &out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// One icon image: a 32-bit bitmap without file header, bottom row first, then its 1-bit mask
// (set where the picture is transparent, for programs that ignore the alpha channel).
std::string iconImage(const std::vector<Rgba> &pixels, int side) {
    std::string out;
    const int maskStride = ((side + 31) / 32) * 4;
    put32(out, 40);
    put32(out, side);
    put32(out, side * 2); // colour rows and mask rows
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, std::uint32_t(side) * side * 4 + std::uint32_t(maskStride) * side);
    for (int i = 0; i < 4; ++i) {
        put32(out, 0);
    }
    for (int y = side - 1; y >= 0; --y) {
        for (int x = 0; x < side; ++x) {
            const Rgba &p = pixels[std::size_t(y) * side + x];
            out += char(p.b);
            out += char(p.g);
            out += char(p.r);
            out += char(p.a);
        }
    }
    for (int y = side - 1; y >= 0; --y) {
        std::string row(maskStride, '\0');
        for (int x = 0; x < side; ++x) {
            if (pixels[std::size_t(y) * side + x].a == 0) {
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
            }
        }
        out += row;
    }
    return out;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: xpm_to_ico IN.xpm OUT.ico\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    Square picture;
    if (!in || !readXpm(in, picture)) {
        std::fprintf(stderr, "xpm_to_ico: %s is no XPM picture this converter reads\n", argv[1]);
        return 1;
    }
    const int sides[] = {16, 32, 48, 256};
    std::vector<std::string> images;
    for (const int side : sides) {
        images.push_back(iconImage(scaled(picture, side), side));
    }
    std::string file;
    put16(file, 0);
    put16(file, 1); // an icon
    put16(file, static_cast<unsigned>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        file += char(sides[i] % 256); // 256 is written as 0
        file += char(sides[i] % 256);
        file += '\0'; // no palette
        file += '\0';
        put16(file, 1);
        put16(file, 32);
        put32(file, static_cast<std::uint32_t>(images[i].size()));
        put32(file, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const std::string &image : images) {
        file += image;
    }
    std::ofstream out(argv[2], std::ios::binary);
    if (!out.write(file.data(), std::streamsize(file.size())) || !out.flush()) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
