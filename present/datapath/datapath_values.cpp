#include "datapath_values.h"

#include "byte_text.h"
#include "font5x7.h"

#include <algorithm>

namespace {
// Dark blue: no key colour, and readable on the white page and on every box's fill.
constexpr Rgb valueColour = {0, 0, 200};
constexpr int glyphAdvance = 6;

void setPixel(std::uint8_t *picture, int x, int y, Rgb colour) {
    const std::size_t offset = (std::size_t(y) * datapathWidth + x) * 3;
    picture[offset] = colour.red;
    picture[offset + 1] = colour.green;
    picture[offset + 2] = colour.blue;
}
} // namespace

// Each value stands in empty space of the picture: under the label of a register's box, inside
// the ALU under its inputs, beside RESULT and BUS.
const std::array<ValueTag, valueTagCount> valueTags = {{
    {"BUS_C", record_byte::BUS_C, 1, 132, 448},
    {"ALU_A", record_byte::ALU_A, 1, 303, 221},
    {"ALU_B", record_byte::ALU_B, 1, 345, 221},
    {"ALU_OUT", record_byte::ALU_OUT, 1, 336, 310},
    {"AC", record_byte::AC, 1, 307, 409},
    {"SP", record_byte::SP, 1, 464, 404},
    {"PC", record_byte::PC, 1, 615, 401},
    {"MDR", record_byte::MDR, 1, 808, 383},
    {"MAR", record_byte::MAR, 1, 942, 391},
    {"IR", record_byte::IR_HIGH, 2, 614, 197},
}};

std::string valueText(const ValueTag &tag, const StateRecord &record) {
    std::string text = "$";
    for (unsigned i = 0; i < tag.bytes; ++i) {
        text += formatHexByte(record[tag.byte + i]);
    }
    return text;
}

RegionBox valueArea(const ValueTag &tag) {
    const int characters = 1 + 2 * static_cast<int>(tag.bytes);
    return {tag.x - 1, tag.y - 1, tag.x + characters * glyphAdvance - 1, tag.y + 7};
}

void drawValues(const std::uint8_t *source, std::uint8_t *shown, const StateRecord &record) {
    for (const ValueTag &tag : valueTags) {
        const RegionBox area = valueArea(tag);
        for (int y = area.y0; y <= area.y1; ++y) {
            const std::size_t from = (std::size_t(y) * datapathWidth + area.x0) * 3;
            const std::size_t count = std::size_t(area.x1 - area.x0 + 1) * 3;
            std::copy(source + from, source + from + count, shown + from);
        }
        int x = tag.x;
        for (char c : valueText(tag, record)) {
            const std::uint8_t *rows = glyph5x7(c);
            for (int row = 0; row < 7; ++row) {
                for (int column = 0; column < 5; ++column) {
                    if (rows[row] & (0x10 >> column)) {
                        setPixel(shown, x + column, tag.y + row, valueColour);
                    }
                }
            }
            x += glyphAdvance;
        }
    }
}
