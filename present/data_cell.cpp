/*
 * Decides the outcome of typing into a memory cell, without storing anything itself. editDataCell
 * picks the reader for the column, which returns either the new byte with both cells' texts or,
 * through `refused`, the current byte with both texts restored and a reason in Spanish.
 * dataCellStatus then turns that result into the status line.
 */
#include "present/data_cell.h"

#include "present/byte_text.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

// The reasons an entry is refused, with the rule the column keeps.
const char hexRule[] = "en «Hex» escriba dos cifras hexadecimales, de 00 a FF.";
const char decRule[] = "en «Dec» escriba de 0 a 255, o de -128 a -1 (con signo).";

// Both cells show the byte the address keeps; `hex` tells the column.
DataCellEdit refused(std::uint8_t current, bool hex, const std::string &reason) {
    DataCellEdit edit{false, current, formatHexByte(current), std::to_string(current), hex, {}};
    edit.refusal = reason + "; " + (hex ? hexRule : decRule);
    return edit;
}

std::string quoted(const std::string &typed) {
    return "«" + typed + "»";
}

DataCellEdit editHex(const std::string &typed, std::uint8_t current) {
    std::string upper;
    for (char c : typed) {
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const auto isHexDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    bool allHex = true;
    for (char c : upper) {
        allHex = allHex && isHexDigit(c);
    }
    // The empty test comes first because `allHex` is still true for an empty text.
    if (upper.empty()) {
        return refused(current, true, "celda vacía");
    }
    if (!allHex) {
        return refused(current, true, quoted(typed) + " no es hexadecimal");
    }
    if (upper.size() > 2) {
        return refused(current, true, quoted(typed) + " no cabe en un byte");
    }
    if (upper.size() < 2) {
        return refused(current, true, quoted(typed) + " tiene una sola cifra");
    }
    // Exactly two upper-case digits are left here, which matters because parseHexByte reads
    // anything else as 0 without complaint.
    const std::uint8_t value = parseHexByte(upper);
    return {true, value, upper, std::to_string(value), false, {}};
}

// Base 10, the whole text: leading blanks and a sign allowed, nothing after the digits.
DataCellEdit editDecimal(const std::string &typed, std::uint8_t current) {
    if (typed.find_first_not_of(' ') == std::string::npos) {
        return refused(current, false, "celda vacía");
    }
    // strtol sets errno on overflow but never clears it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    char *end = nullptr;
    const long value = std::strtol(typed.c_str(), &end, 10);
    // The first test guards `end[-1]`, which would otherwise read before the text. "12a" and "12 "
    // both fail because `end` is not at the terminator.
    const bool converted =
        end != typed.c_str() && *end == '\0' && std::isdigit(static_cast<unsigned char>(end[-1]));
    if (!converted) {
        return refused(current, false, quoted(typed) + " no es un número decimal");
    }
    if (errno == ERANGE || value > 255 || value < -128) {
        return refused(current, false, quoted(typed) + " no cabe en un byte");
    }
    // -128 becomes 128, shown as "80" in "Hex", while "Dec" keeps the text as typed.
    const std::uint8_t byte = static_cast<std::uint8_t>(value < 0 ? value + 256 : value);
    return {true, byte, formatHexByte(byte), typed, false, {}};
}

} // namespace

DataCellEdit editDataCell(int column, const std::string &typed, std::uint8_t current) {
    return column == 0 ? editHex(typed, current) : editDecimal(typed, current);
}

std::string dataCellStatus(std::uint8_t address, const DataCellEdit &edit) {
    if (edit.accepted) {
        return {};
    }
    return "Dato no válido en $" + formatHexByte(address) + ": " + edit.refusal;
}
