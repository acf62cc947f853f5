// xpm_to_bmp IN.xpm OUT.bmp: the side picture of the setup program's welcome and finish pages,
// 164 x 314 as those pages show it: the application's icon on its own dark blues, fading
// downwards. A 24-bit Windows bitmap, which is what the setup program takes.
#include "debugger/icon/xpm_picture.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using xpm_picture::Rgba;

constexpr int width = 164, height = 314, iconSide = 128, iconTop = 48;
// The icon's own darkest blues (debugkyr.xpm's "b" and "e"), top and bottom.
constexpr Rgba top{0x28, 0x30, 0x40, 255}, bottom{0x14, 0x1A, 0x24, 255};

std::uint8_t mix(std::uint8_t from, std::uint8_t to, int part, int whole) {
    return std::uint8_t(from + (int(to) - int(from)) * part / whole);
}

Rgba background(int y) {
    return Rgba{mix(top.r, bottom.r, y, height - 1), mix(top.g, bottom.g, y, height - 1),
                mix(top.b, bottom.b, y, height - 1), 255};
}

std::string bitmapFile(const std::vector<Rgba> &icon) {
    const int stride = (width * 3 + 3) / 4 * 4;
    std::string out = "BM";
    xpm_picture::put32(out, 14 + 40 + std::uint32_t(stride) * height);
    xpm_picture::put32(out, 0);
    xpm_picture::put32(out, 14 + 40);
    xpm_picture::put32(out, 40);
    xpm_picture::put32(out, width);
    xpm_picture::put32(out, height); // bottom row first
    xpm_picture::put16(out, 1);
    xpm_picture::put16(out, 24);
    xpm_picture::put32(out, 0);
    xpm_picture::put32(out, std::uint32_t(stride) * height);
    for (int i = 0; i < 4; ++i) {
        xpm_picture::put32(out, 0);
    }
    const int iconLeft = (width - iconSide) / 2;
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            Rgba p = background(y);
            const int ix = x - iconLeft, iy = y - iconTop;
            if (ix >= 0 && ix < iconSide && iy >= 0 && iy < iconSide) {
                const Rgba &c = icon[std::size_t(iy) * iconSide + ix];
                p = Rgba{mix(p.r, c.r, c.a, 255), mix(p.g, c.g, c.a, 255), mix(p.b, c.b, c.a, 255),
                         255};
            }
            row += char(p.b);
            row += char(p.g);
            row += char(p.r);
        }
        row.resize(std::size_t(stride), '\0');
        out += row;
    }
    return out;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: xpm_to_bmp IN.xpm OUT.bmp\n");
        return 2;
    }
    xpm_picture::Square picture;
    if (!xpm_picture::readXpmFile("xpm_to_bmp", argv[1], picture)) {
        return 1;
    }
    const std::string bitmap = bitmapFile(xpm_picture::scaled(picture, iconSide));
    return xpm_picture::writeFileWhole("xpm_to_bmp", argv[2], bitmap) ? 0 : 1;
}
