// xpm_to_ico IN.xpm OUT.ico: the application's icon picture as a Windows icon file, for the
// executable's icon resource. The picture is centred on a transparent square and scaled down
// (averaging the covered pixels) to the sizes Windows asks for: title bar, task bar, desktop.
#include "debugger/icon/xpm_picture.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using xpm_picture::Rgba;

// One icon image: a 32-bit bitmap without file header, bottom row first, then its 1-bit mask
// (set where the picture is transparent, for programs that ignore the alpha channel).
std::string iconImage(const std::vector<Rgba> &pixels, int side) {
    std::string out;
    const int maskStride = ((side + 31) / 32) * 4;
    xpm_picture::put32(out, 40);
    xpm_picture::put32(out, side);
    xpm_picture::put32(out, side * 2); // colour rows and mask rows
    xpm_picture::put16(out, 1);
    xpm_picture::put16(out, 32);
    xpm_picture::put32(out, 0);
    xpm_picture::put32(out, std::uint32_t(side) * side * 4 + std::uint32_t(maskStride) * side);
    for (int i = 0; i < 4; ++i) {
        xpm_picture::put32(out, 0);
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
    xpm_picture::Square picture;
    if (!xpm_picture::readXpmFile("xpm_to_ico", argv[1], picture)) {
        return 1;
    }
    const int sides[] = {16, 32, 48, 256};
    std::vector<std::string> images;
    for (const int side : sides) {
        images.push_back(iconImage(xpm_picture::scaled(picture, side), side));
    }
    std::string file;
    xpm_picture::put16(file, 0);
    xpm_picture::put16(file, 1); // an icon
    xpm_picture::put16(file, static_cast<unsigned>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        file += char(sides[i] % 256); // 256 is written as 0
        file += char(sides[i] % 256);
        file += '\0'; // no palette
        file += '\0';
        xpm_picture::put16(file, 1);
        xpm_picture::put16(file, 32);
        xpm_picture::put32(file, static_cast<std::uint32_t>(images[i].size()));
        xpm_picture::put32(file, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const std::string &image : images) {
        file += image;
    }
    return xpm_picture::writeFileWhole("xpm_to_ico", argv[2], file) ? 0 : 1;
}
