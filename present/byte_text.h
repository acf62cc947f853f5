// A byte as two upper-case hexadecimal digits, and back.
#pragma once

#include <cstdint>
#include <string>

// Values from -256 to 255; a negative value counts from 256 (-1 gives "FF").
std::string formatHexByte(std::int16_t value);
// Reads the first two characters: 0-9 and A-F (upper case only) count, anything else is 0.
std::uint8_t parseHexByte(const std::string &text);
