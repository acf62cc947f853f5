#include "present/data_cell.h"

#include "present/byte_text.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

DataCellEdit refused(std::uint8_t current, bool reportInvalidHex) {
    return {false, current, formatHexByte(current), std::to_string(current), reportInvalidHex};
}

DataCellEdit editHex(const std::string &typed, std::uint8_t current) {
    std::string upper;
    for (char c : typed) {
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const auto isHexDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    if (upper.size() != 2 || !isHexDigit(upper[0]) || !isHexDigit(upper[1])) {
        return refused(current, true);
    }
    const std::uint8_t value = parseHexByte(upper);
    return {true, value, upper, std::to_string(value), false};
}

// Base 10, the whole text: leading blanks and a sign allowed, nothing after the digits.
DataCellEdit editDecimal(const std::string &typed, std::uint8_t current) {
    if (typed.empty()) {
        return refused(current, false);
    }
    errno = 0;
    char *end = nullptr;
    const long value = std::strtol(typed.c_str(), &end, 10);
    const bool converted = errno == 0 && end != typed.c_str() && *end == '\0' &&
                           std::isdigit(static_cast<unsigned char>(end[-1]));
    if (!converted || static_cast<unsigned long>(value) > 255) {
        return refused(current, false);
    }
    const std::uint8_t byte = static_cast<std::uint8_t>(value);
    return {true, byte, formatHexByte(byte), typed, false};
}

} // namespace

DataCellEdit editDataCell(int column, const std::string &typed, std::uint8_t current) {
    return column == 0 ? editHex(typed, current) : editDecimal(typed, current);
}
