// A 5 x 7 pixel font for the picture's labels: upper-case letters, digits and a few signs.
#pragma once

#include <cstdint>

// Seven rows of five bits each (bit 4 is the leftmost pixel); nullptr for a missing glyph.
const std::uint8_t *glyph5x7(char c);
