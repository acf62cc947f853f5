// draw_icon OUT.xpm: draws the application's icon, a chip marked KYR, 272 x 259 pixels, as an
// XPM picture (which is also C source: the program compiles it in, and the desktop entry uses
// the installed file). scripts/draw-icon runs this and stores debugger/icon/debugkyr.xpm.
#include "present/datapath/font5x7.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int width = 272, height = 259;

struct Paint {
    char code;
    const char *colour;
};
// The codes go between quotes in the output, so none may be a quote or a backslash. The blank has
// to stay in the table, because every row starts out filled with it.
const Paint palette[] = {
    {' ', "None"},    {'p', "#C4A040"}, {'b', "#283040"},
    {'n', "#465064"}, {'t', "#78DCFF"}, {'e', "#141A24"},
};

class Picture {
  public:
    Picture() : rows(height, std::string(width, ' ')) {}
    // Both corners are included, and whatever falls outside the picture is cut off, so callers
    // need no bounds check of their own.
    void fill(int x0, int y0, int x1, int y1, char code) {
        for (int y = std::max(0, y0); y <= std::min(height - 1, y1); ++y) {
            for (int x = std::max(0, x0); x <= std::min(width - 1, x1); ++x) {
                rows[y][x] = code;
            }
        }
    }
    void disc(int cx, int cy, int radius, char code) {
        for (int y = cy - radius; y <= cy + radius; ++y) {
            for (int x = cx - radius; x <= cx + radius; ++x) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) {
                    fill(x, y, x, y, code);
                }
            }
        }
    }
    // Each set glyph bit becomes a block of scale x scale pixels, with 0x10 as the leftmost of the
    // five columns. A character without a glyph leaves a gap, since x still advances by five
    // columns and one blank.
    void text(int x, int y, const std::string &s, int scale, char code) {
        for (char ch : s) {
            const std::uint8_t *glyph = glyph5x7(ch);
            for (int row = 0; row < 7 && glyph != nullptr; ++row) {
                for (int col = 0; col < 5; ++col) {
                    if (glyph[row] & (0x10 >> col)) {
                        fill(x + col * scale, y + row * scale, x + col * scale + scale - 1,
                             y + row * scale + scale - 1, code);
                    }
                }
            }
            x += 6 * scale;
        }
    }
    bool save(const char *path) const {
        FILE *out = std::fopen(path, "w");
        if (out == nullptr) {
            return false;
        }
        std::fprintf(out, "/* XPM */\nstatic const char *const debugkyr_xpm[] = {\n");
        std::fprintf(out, "\"%d %d %zu 1\",\n", width, height, std::size(palette));
        for (const Paint &p : palette) {
            std::fprintf(out, "\"%c c %s\",\n", p.code, p.colour);
        }
        for (int y = 0; y < height; ++y) {
            std::fprintf(out, "\"%s\"%s\n", rows[y].c_str(), y + 1 < height ? "," : "};");
        }
        return std::fclose(out) == 0;
    }

  private:
    std::vector<std::string> rows;
};

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: draw_icon OUT.xpm\n");
        return 2;
    }
    Picture icon;
    // Eight pins on each side.
    for (int i = 0; i < 8; ++i) {
        // Pins are 12 pixels wide with gaps of 12: the top ones run from 46 to 225. The side rows
        // start 6 higher, about half the difference between width and height, which keeps them
        // centred too.
        const int across = 46 + i * 24;
        icon.fill(across, 14, across + 11, 47, 'p');
        icon.fill(across, height - 48, across + 11, height - 15, 'p');
        icon.fill(16, across - 6, 49, across + 5, 'p');
        icon.fill(width - 50, across - 6, width - 17, across + 5, 'p');
    }
    // The body with a darker rim, the notch of pin 1 and the name.
    icon.fill(44, 42, width - 45, height - 43, 'e');
    icon.fill(48, 46, width - 49, height - 47, 'b');
    icon.disc(72, 70, 9, 'n');
    // Three characters advance 18 columns, but the last one is blank, hence 17: 102 pixels wide,
    // starting at x = 86.
    icon.text((width - 17 * 6) / 2 + 1, (height - 7 * 6) / 2, "KYR", 6, 't');
    if (!icon.save(argv[1])) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
