/*
 * Writes a value of a given number of bytes in one of four formats, and holds the table that ties
 * each format to its name, tip label and key. Lookups walk that table, so a new format needs a row
 * there and a case in formatNumber.
 */
#include "present/number_format.h"

// The first row is also what numberFormatRow falls back on for a format without a row.
const std::array<NumberFormatRow, 4> numberFormats = {{
    {NumberFormat::hex, "Hexadecimal", "Valor hexadecimal: ", 'h'},
    {NumberFormat::decimal, "Decimal", "Valor decimal: ", 'd'},
    {NumberFormat::signedDecimal, "Decimal con signo", "Valor con signo: ", 's'},
    {NumberFormat::binary, "Binario", "Valor binario: ", 'b'},
}};

const NumberFormatRow &numberFormatRow(NumberFormat format) {
    for (const NumberFormatRow &row : numberFormats) {
        if (row.format == format) {
            return row;
        }
    }
    return numberFormats[0];
}

// Keys match by exact character, so 'H' finds nothing.
std::optional<NumberFormat> numberFormatOfKey(char key) {
    for (const NumberFormatRow &row : numberFormats) {
        if (row.key == key) {
            return row.format;
        }
    }
    return std::nullopt;
}

std::string formatNumber(unsigned value, unsigned bytes, NumberFormat format) {
    const unsigned bits = 8 * bytes;
    // Drops the bits above the width. The width must be at least one byte and less than that of
    // unsigned, or the shifts here and below are undefined.
    value &= (1u << bits) - 1;
    switch (format) {
    case NumberFormat::hex: {
        static const char digits[] = "0123456789ABCDEF";
        std::string text = "$";
        // Goes from the top four bits down and keeps leading zeros: 10 in one byte gives "$0A".
        for (unsigned shift = bits; shift > 0; shift -= 4) {
            text += digits[(value >> (shift - 4)) & 0xF];
        }
        return text;
    }
    case NumberFormat::decimal:
        return std::to_string(value);
    case NumberFormat::signedDecimal: {
        // With the top bit set, 2 to the power of bits is taken off: 253 in one byte gives 253 -
        // 256 = -3. A positive number gets a "+" and zero no sign.
        const long number = (value >> (bits - 1)) != 0 ? long(value) - (1L << bits) : long(value);
        return (number > 0 ? "+" : "") + std::to_string(number);
    }
    case NumberFormat::binary: {
        std::string text;
        for (unsigned bit = bits; bit > 0; --bit) {
            text += ((value >> (bit - 1)) & 1) != 0 ? '1' : '0';
        }
        return text;
    }
    }
    return {};
}

// For one byte the signed case formats 128, which reads "-128"; the other formats take 255.
std::string widestNumber(unsigned bytes, NumberFormat format) {
    // The smallest negative number has the most characters of the signed ones.
    const unsigned widest =
        format == NumberFormat::signedDecimal ? 1u << (8 * bytes - 1) : (1u << (8 * bytes)) - 1;
    return formatNumber(widest, bytes, format);
}

std::string memoryValueTip(std::uint8_t value, NumberFormat format) {
    // The tip's signed reading has no "+": it read that way before there was a choice.
    std::string text = format == NumberFormat::signedDecimal
                           ? std::to_string(int(static_cast<std::int8_t>(value)))
                           : formatNumber(value, 1, format);
    if (format == NumberFormat::binary) {
        text = "0b" + text; // written as the assembler reads it
    }
    return numberFormatRow(format).tipLabel + text;
}
