// The values of the main buses and registers, written in hexadecimal over the datapath picture
// beside the element that holds them. No toolkit dependency.
#pragma once

#include "isa/state_record.h"
#include "present/datapath/datapath_regions.h"

#include <array>
#include <cstdint>
#include <string>

struct ValueTag {
    const char *name; // the element, as the state record names it
    unsigned byte;    // its first byte in the state record
    unsigned bytes;   // 1, or 2 for the instruction register (high byte first)
    int x, y;         // top left corner of the text in the picture
    RegionBox room;   // the empty space around the text, where a scaled picture may move it
};

constexpr std::size_t valueTagCount = 10;
extern const std::array<ValueTag, valueTagCount> valueTags;

// The text of a tag for a record: "$" and two or four hexadecimal digits.
std::string valueText(const ValueTag &tag, const StateRecord &record);
// The area a tag's text may cover, one pixel around it (inclusive box).
RegionBox valueArea(const ValueTag &tag);
// Puts the stored picture back in every tag's area of `shown`, then writes the record's values
// there. Both pictures have the stored picture's size and layout.
void drawValues(const std::uint8_t *source, std::uint8_t *shown, const StateRecord &record);
// Puts the stored picture back in every tag's area of `shown`, leaving it without values.
void clearValues(const std::uint8_t *source, std::uint8_t *shown);

struct PicturePoint {
    int x, y;
};
// The top left corner of a tag's text over the picture scaled by `scale`: centred where it
// stands in the stored picture, moved inside its scaled room as far as needed. The text keeps
// the font's size, so that it stays legible.
PicturePoint valuePlace(const ValueTag &tag, double scale);
// Writes the record's values over `picture`, the stored picture scaled by `scale` to `width` x
// `height` pixels, each at its `valuePlace`. With a `dot` of 2 or more, the picture is `dot`
// times as large again and so is the font: each of its pixels a square of `dot` pixels, for a
// screen that has as many pixels to each of the toolkit's.
void drawScaledValues(std::uint8_t *picture, int width, int height, double scale,
                      const StateRecord &record, int dot = 1);
