// draw_datapath OUT.ppm: draws the picture of KYR's data unit that the debugger's datapath
// window shows. Every element that lights up is drawn in its region's key colour (and only
// there, without anti-aliasing); everything else uses colours that are no key.
// scripts/draw-datapath runs this and stores the result as debugger/datapath/datapath.ppm.
#include "present/datapath/datapath_regions.h"
#include "present/datapath/font5x7.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr Rgb white = {255, 255, 255};
constexpr Rgb ink = {0, 0, 0};
constexpr Rgb visibleFill = {190, 220, 250}; // registers the programmer sees
constexpr Rgb hiddenFill = {255, 240, 140};  // registers the programmer does not see
constexpr Rgb unitFill = {225, 225, 225};    // memories, ALU, multiplexer, control unit
constexpr Rgb registerLine = {210, 0, 0};    // multiplexer input 0: register Rb
constexpr Rgb immediateLine = {0, 150, 0};   // multiplexer input 1: IR7-0

class Canvas {
  public:
    Canvas() : pixels(datapathBytes, 255) {}

    void set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= datapathWidth || y >= datapathHeight) {
            return;
        }
        const std::size_t o = (std::size_t(y) * datapathWidth + x) * 3;
        pixels[o] = c.red;
        pixels[o + 1] = c.green;
        pixels[o + 2] = c.blue;
    }
    void fill(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                set(x, y, c);
            }
        }
    }
    // A box with a one-pixel outline.
    void box(int x0, int y0, int x1, int y1, Rgb inside) {
        fill(x0, y0, x1, y1, ink);
        fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1, inside);
    }
    // A polyline of the given thickness through the points (axis-parallel segments only).
    void path(const std::vector<std::pair<int, int>> &points, int thickness, Rgb c) {
        const int before = thickness / 2, after = thickness - 1 - before;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const auto [xa, ya] = points[i - 1];
            const auto [xb, yb] = points[i];
            fill(std::min(xa, xb) - before, std::min(ya, yb) - before, std::max(xa, xb) + after,
                 std::max(ya, yb) + after, c);
        }
    }
    // An arrow filling a bounding box, pointing left, right, up or down; `shaft` is the
    // thickness of its line and the head takes the box's full breadth.
    void arrow(const RegionBox &b, char direction, int shaft, int headLength, Rgb c) {
        const bool horizontal = direction == 'l' || direction == 'r';
        const int breadth0 = horizontal ? b.y0 : b.x0, breadth1 = horizontal ? b.y1 : b.x1;
        const int centre2 = breadth0 + breadth1; // twice the centre, to stay exact
        const int from = horizontal ? b.x0 : b.y0, to = horizontal ? b.x1 : b.y1;
        const bool forward = direction == 'r' || direction == 'd';
        const int tip = forward ? to : from;
        for (int along = from; along <= to; ++along) {
            const int distance = forward ? tip - along : along - tip;
            int half2; // twice the half-breadth at this point
            if (distance < headLength) {
                half2 = (breadth1 - breadth0) * distance / headLength;
            } else {
                half2 = shaft - 1;
            }
            for (int across = breadth0; across <= breadth1; ++across) {
                const int offset2 = 2 * across - centre2;
                if (offset2 >= -half2 && offset2 <= half2) {
                    horizontal ? set(along, across, c) : set(across, along, c);
                }
            }
        }
    }
    void text(int x, int y, const std::string &s, Rgb c = ink) {
        for (char ch : s) {
            if (const std::uint8_t *rows = glyph5x7(ch)) {
                for (int row = 0; row < 7; ++row) {
                    for (int col = 0; col < 5; ++col) {
                        if (rows[row] & (0x10 >> col)) {
                            set(x + col, y + row, c);
                        }
                    }
                }
            }
            x += 6;
        }
    }
    // Text centred in a box.
    void label(int x0, int y0, int x1, int y1, const std::vector<std::string> &lines) {
        const int height = int(lines.size()) * 10 - 3;
        int y = (y0 + y1 + 1 - height) / 2;
        for (const std::string &line : lines) {
            text((x0 + x1 + 1 - int(line.size()) * 6 + 1) / 2, y, line);
            y += 10;
        }
    }
    bool save(const char *path) const {
        FILE *out = std::fopen(path, "wb");
        if (out == nullptr) {
            return false;
        }
        std::fprintf(out, "P6\n%d %d\n255\n", datapathWidth, datapathHeight);
        const bool written = std::fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
        return std::fclose(out) == 0 && written;
    }

  private:
    std::vector<std::uint8_t> pixels;
};

Rgb key(int region) {
    return regionKeys[region];
}
const RegionBox &bounds(int region) {
    return regionBoxes[region];
}

void drawUnits(Canvas &c) {
    c.box(330, 0, 640, 16, unitFill);
    c.label(330, 0, 640, 16, {"UNIDAD DE CONTROL"});
    c.box(10, 268, 135, 345, visibleFill);
    c.label(10, 268, 135, 345, {"BANCO DE", "REGISTROS", "R0 - R7"});
    c.box(330, 110, 379, 175, unitFill);
    c.label(330, 110, 379, 175, {"MUX", "B"});
    c.text(337, 112, "0");
    c.text(367, 112, "1");
    c.box(300, 209, 388, 262, unitFill);
    c.label(300, 209, 388, 262, {"ALU"});
    c.text(312, 212, "A");
    c.text(348, 212, "B");
    c.box(140, 299, 290, 325, visibleFill);
    c.text(146, 309, "SR");
    c.text(224, 313, "V");
    c.text(242, 313, "N");
    c.text(258, 313, "Z");
    c.text(276, 313, "C");
    c.box(277, 385, 354, 419, hiddenFill);
    c.label(277, 385, 354, 419, {"AC"});
    c.box(433, 375, 511, 419, visibleFill);
    c.label(433, 375, 511, 419, {"SP"});
    c.box(583, 375, 664, 413, visibleFill);
    c.label(583, 375, 664, 413, {"PC"});
    c.box(590, 175, 667, 205, hiddenFill);
    c.label(590, 175, 667, 205, {"IR"});
    c.box(600, 50, 720, 150, unitFill);
    c.label(600, 50, 720, 150, {"MEMORIA", "DE CODIGO"});
    c.box(780, 207, 990, 294, unitFill);
    c.label(780, 207, 990, 294, {"SISTEMA DE MEMORIA", "DE DATOS"});
    c.box(772, 344, 860, 409, hiddenFill);
    c.label(772, 344, 860, 409, {"MDR"});
    c.box(910, 360, 990, 409, hiddenFill);
    c.label(910, 360, 990, 409, {"MAR"});
}

void drawFixedLines(Canvas &c) {
    // Register file outputs: A to the ALU, Rb to the multiplexer's input 0.
    c.path({{70, 267}, {70, 200}, {315, 200}, {315, 203}}, 2, ink);
    c.arrow({311, 203, 318, 208}, 'd', 2, 5, ink);
    c.path({{110, 267}, {110, 92}, {340, 92}, {340, 104}}, 2, registerLine);
    c.arrow({336, 104, 343, 109}, 'd', 2, 5, registerLine);
    c.text(114, 96, "RB", registerLine);
    // IR7-0 to the multiplexer's input 1.
    c.path({{589, 198}, {420, 198}, {420, 100}, {370, 100}, {370, 104}}, 2, immediateLine);
    c.arrow({366, 104, 373, 109}, 'd', 2, 5, immediateLine);
    c.text(424, 188, "IR7-0", immediateLine);
    // Opcode to the control unit.
    c.path({{589, 180}, {575, 180}, {575, 22}}, 2, ink);
    c.arrow({571, 17, 578, 22}, 'u', 2, 5, ink);
    c.text(538, 60, "IR15-8");
    // Code memory to IR; PC addresses the code memory.
    c.path({{628, 151}, {628, 169}}, 2, ink);
    c.arrow({624, 169, 631, 174}, 'd', 2, 5, ink);
    c.path({{655, 374}, {655, 215}, {740, 215}, {740, 100}, {726, 100}}, 2, ink);
    c.arrow({721, 96, 726, 103}, 'l', 2, 5, ink);
    // MAR addresses the data memory.
    c.path({{960, 359}, {960, 300}}, 2, ink);
    c.arrow({956, 295, 963, 300}, 'u', 2, 5, ink);
}

void drawSignalArrows(Canvas &c) {
    // region, direction, label, label position
    const struct {
        int region;
        char direction;
        const char *name;
        int x, y;
    } arrows[] = {
        {0, 'd', "W", 39, 230},      {1, 'l', "INM", 383, 146}, {6, 'l', "W", 689, 186},
        {7, 'd', "R", 910, 190},     {8, 'd', "W", 849, 190},   {9, 'd', "W", 165, 278},
        {10, 'r', "W", 262, 392},    {11, 'l', "R", 359, 394},  {12, 'r', "I", 405, 381},
        {13, 'r', "D", 405, 404},    {14, 'l', "C", 531, 381},  {15, 'l', "R", 531, 404},
        {16, 'r', "I", 560, 392},    {17, 'l', "W", 687, 381},  {18, 'l', "R", 687, 400},
        {19, 'r', "I/O*", 727, 356}, {20, 'r', "W", 744, 395},  {21, 'r', "W", 882, 384},
        {29, 'l', "OP", 429, 230},
    };
    for (const auto &a : arrows) {
        c.arrow(bounds(a.region), a.direction, a.region == 29 ? 5 : 3, 6, key(a.region));
        c.text(a.x, a.y, a.name);
    }
}

void drawKeyedLines(Canvas &c) {
    // Flags V N Z C from the status register up to the control unit.
    const int left[] = {225, 243, 260, 278};
    const int turn[] = {40, 48, 56, 64};
    const int right[] = {371, 389, 406, 424};
    for (int flag = 0; flag < 4; ++flag) {
        c.path({{left[flag], 298},
                {left[flag], turn[flag]},
                {right[flag], turn[flag]},
                {right[flag], 18}},
               3, key(2 + flag));
    }
    // Bus B from the multiplexer to the ALU's B input.
    c.path({{353, 180}, {353, 201}}, 8, key(23));
    c.arrow({344, 202, 361, 208}, 'd', 8, 7, key(23));
    // DATA between the data memory system and the MDR, both ways.
    c.arrow({812, 295, 822, 300}, 'u', 7, 6, key(24));
    c.path({{817, 301}, {817, 337}}, 7, key(24));
    c.arrow({812, 338, 822, 343}, 'd', 7, 6, key(24));
    c.text(826, 316, "DATA");
    // The shared bus, its branches to the register file and the MAR, and the units that drive it.
    c.fill(92, 458, 956, 466, key(22));
    c.fill(96, 350, 101, 457, key(datapath_line::busToRegisters));
    c.arrow({93, 346, 104, 351}, 'u', 6, 5, key(datapath_line::busToRegisters));
    c.fill(948, 415, 953, 457, key(datapath_line::busToMar));
    c.arrow({945, 410, 956, 414}, 'u', 6, 4, key(datapath_line::busToMar));
    c.text(110, 448, "BUS");
    c.fill(813, 410, 819, 457, key(25));
    c.fill(619, 414, 624, 457, key(26));
    c.fill(468, 420, 473, 457, key(27));
    c.fill(312, 420, 318, 457, key(28));
    // ALU result to AC, status to SR.
    c.path({{330, 263}, {330, 379}}, 2, key(datapath_line::resultToAc));
    c.arrow({326, 379, 333, 384}, 'd', 2, 5, key(datapath_line::resultToAc));
    c.text(336, 300, "RESULT");
    c.path({{305, 263}, {305, 312}, {296, 312}}, 2, key(datapath_line::statusToSr));
    c.arrow({291, 308, 296, 315}, 'l', 2, 5, key(datapath_line::statusToSr));
    c.text(308, 280, "SOUT");
}

void drawLegend(Canvas &c) {
    c.box(796, 4, 996, 44, white);
    c.box(803, 10, 819, 20, visibleFill);
    c.text(825, 12, "REGISTRO VISIBLE");
    c.box(803, 27, 819, 37, hiddenFill);
    c.text(825, 29, "REGISTRO OCULTO");
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: draw_datapath OUT.ppm\n");
        return 2;
    }
    Canvas canvas;
    drawUnits(canvas);
    drawFixedLines(canvas);
    drawLegend(canvas);
    drawSignalArrows(canvas);
    drawKeyedLines(canvas);
    if (!canvas.save(argv[1])) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
