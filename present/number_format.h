// The ways a register's or a memory cell's value can be read: hexadecimal (the fields' own),
// unsigned and signed decimal, and binary, each with its name in the menus and the key it is
// remembered by.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

enum class NumberFormat { hex, decimal, signedDecimal, binary };

struct NumberFormatRow {
    NumberFormat format;
    const char *menuLabel; // UTF-8, as the context menus offer it
    const char *tipLabel;  // UTF-8, before a memory cell's value in its tool tip
    char key;              // what the settings store
};

extern const std::array<NumberFormatRow, 4> numberFormats;

const NumberFormatRow &numberFormatRow(NumberFormat format);
std::optional<NumberFormat> numberFormatOfKey(char key);

// `value` of `bytes` bytes (1, or 2 for IR): "$0A", "10", "+10", "00001010"; IR "$8F01",
// "36609", "-28927", "1000111100000001". Signed values are two's complement.
std::string formatNumber(unsigned value, unsigned bytes, NumberFormat format);
// The longest text `formatNumber` gives for that many bytes: what a field must hold.
std::string widestNumber(unsigned bytes, NumberFormat format);
// "Valor con signo: -3": a memory cell's value as its tool tip starts.
std::string memoryValueTip(std::uint8_t value, NumberFormat format);
