// Reads back the values written over the datapath picture, glyph by glyph.
#pragma once

#include "present/datapath/datapath_values.h"
#include "present/datapath/font5x7.h"

#include <string>

// The text of `characters` 5 x 7 cells from `at` in a picture `width` pixels wide, every cell
// compared with the glyphs a value can hold; '?' for a cell that is none of them.
inline std::string textAt(const std::uint8_t *picture, int width, PicturePoint at, int characters) {
    std::string text;
    for (int i = 0; i < characters; ++i) {
        char found = '?';
        for (char c : std::string("$0123456789ABCDEF")) {
            const std::uint8_t *rows = glyph5x7(c);
            bool same = true;
            for (int row = 0; row < 7 && same; ++row) {
                for (int column = 0; column < 5 && same; ++column) {
                    const int x = at.x + 6 * i + column, y = at.y + row;
                    const std::uint8_t *pixel = picture + (std::size_t(y) * width + x) * 3;
                    const bool ink = pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 200;
                    same = ink == ((rows[row] & (0x10 >> column)) != 0);
                }
            }
            if (same) {
                found = c;
                break;
            }
        }
        text += found;
    }
    return text;
}

// The text of a tag as drawn in the stored picture's layout.
inline std::string textInPicture(const std::uint8_t *picture, const ValueTag &tag) {
    const RegionBox area = valueArea(tag);
    return textAt(picture, datapathWidth, {tag.x, tag.y}, (area.x1 - area.x0 + 1) / 6);
}
