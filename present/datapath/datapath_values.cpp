#include "present/datapath/datapath_values.h"

#include "present/byte_text.h"
#include "present/datapath/font5x7.h"

#include <algorithm>
#include <cmath>

namespace {
// Dark blue: no key colour, and readable on the white page and on every box's fill.
constexpr Rgb valueColour = {0, 0, 200};
constexpr int glyphAdvance = 6;

constexpr int glyphHeight = 7;

int textWidth(const ValueTag &tag) {
    return (1 + 2 * static_cast<int>(tag.bytes)) * glyphAdvance - 1;
}

// Where text of `length` pixels that starts at `at` in the stored picture starts when scaled:
// centred on the same point, but on scaled pixels that lie wholly inside its room (from
// `roomFrom` to `roomTo`), so that no line of the picture runs under it.
int placeAlong(int at, int length, int roomFrom, int roomTo, double scale) {
    const int first = int(std::ceil(roomFrom * scale - 1e-9));
    const int last = int(std::floor((roomTo + 1) * scale + 1e-9)) - 1;
    const int centred = int(std::lround((at + length / 2.0) * scale - length / 2.0));
    if (last - first + 1 < length) {
        return first + (last - first + 1 - length) / 2;
    }
    return std::clamp(centred, first, last - length + 1);
}
} // namespace

// Each value stands in empty space of the picture: under the label of a register's box, inside
// the ALU under its inputs, beside RESULT and BUS.
const std::array<ValueTag, valueTagCount> valueTags = {{
    {"BUS_C", record_byte::BUS_C, 1, 132, 448, {127, 346, 258, 457}},
    {"ALU_A", record_byte::ALU_A, 1, 303, 221, {301, 219, 335, 261}},
    {"ALU_B", record_byte::ALU_B, 1, 345, 221, {336, 219, 387, 231}},
    {"ALU_OUT", record_byte::ALU_OUT, 1, 336, 310, {331, 307, 432, 379}},
    {"AC", record_byte::AC, 1, 307, 409, {278, 406, 353, 418}},
    {"SP", record_byte::SP, 1, 464, 404, {434, 401, 510, 418}},
    {"PC", record_byte::PC, 1, 615, 401, {584, 398, 663, 412}},
    {"MDR", record_byte::MDR, 1, 808, 383, {773, 380, 859, 408}},
    {"MAR", record_byte::MAR, 1, 942, 391, {911, 388, 989, 408}},
    {"IR", record_byte::IR_HIGH, 2, 614, 197, {591, 194, 666, 204}},
}};

std::string valueText(const ValueTag &tag, const StateRecord &record) {
    std::string text = "$";
    for (unsigned i = 0; i < tag.bytes; ++i) {
        text += formatHexByte(record[tag.byte + i]);
    }
    return text;
}

RegionBox valueArea(const ValueTag &tag) {
    return {tag.x - 1, tag.y - 1, tag.x + textWidth(tag), tag.y + glyphHeight};
}

void clearValues(const std::uint8_t *source, std::uint8_t *shown) {
    for (const ValueTag &tag : valueTags) {
        const RegionBox area = valueArea(tag);
        for (int y = area.y0; y <= area.y1; ++y) {
            const std::size_t from = (std::size_t(y) * datapathWidth + area.x0) * 3;
            const std::size_t count = std::size_t(area.x1 - area.x0 + 1) * 3;
            std::copy(source + from, source + from + count, shown + from);
        }
    }
}

PicturePoint valuePlace(const ValueTag &tag, double scale) {
    const int width = textWidth(tag);
    return {placeAlong(tag.x, width, tag.room.x0, tag.room.x1, scale),
            placeAlong(tag.y, glyphHeight, tag.room.y0, tag.room.y1, scale)};
}

void drawScaledValues(std::uint8_t *picture, int width, int height, double scale,
                      const StateRecord &record, int dot) {
    const auto paint = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < width && y < height) {
            const std::size_t offset = (std::size_t(y) * width + x) * 3;
            picture[offset] = valueColour.red;
            picture[offset + 1] = valueColour.green;
            picture[offset + 2] = valueColour.blue;
        }
    };
    for (const ValueTag &tag : valueTags) {
        PicturePoint at = valuePlace(tag, scale);
        for (char c : valueText(tag, record)) {
            const std::uint8_t *rows = glyph5x7(c);
            for (int row = 0; row < glyphHeight; ++row) {
                for (int column = 0; column < 5; ++column) {
                    if (!(rows[row] & (0x10 >> column))) {
                        continue;
                    }
                    for (int dy = 0; dy < dot; ++dy) {
                        for (int dx = 0; dx < dot; ++dx) {
                            paint((at.x + column) * dot + dx, (at.y + row) * dot + dy);
                        }
                    }
                }
            }
            at.x += glyphAdvance;
        }
    }
}

void drawValues(const std::uint8_t *source, std::uint8_t *shown, const StateRecord &record) {
    clearValues(source, shown);
    drawScaledValues(shown, datapathWidth, datapathHeight, 1.0, record);
}
