// Texts of the data memory views beyond the grid's own: the address typed into the go-to
// field and the signed reading of a cell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One or two hexadecimal digits, either case, optionally after "$" or "0x", blanks around
// allowed: "$80", "80", "0x8f", " f ". Nothing for anything else.
std::optional<std::uint8_t> parseDataAddress(const std::string &text);
// The byte as a two's complement number: 253 gives "-3", 5 gives "5".
std::string signedValueText(std::uint8_t value);
