// What an edit of a data memory cell does: which texts the row's two cells show afterwards and
// whether the byte changes.
#pragma once

#include <cstdint>
#include <string>

struct DataCellEdit {
    bool accepted;
    std::uint8_t value;    // the byte the address holds afterwards
    std::string hexText;   // "Hex" cell
    std::string decText;   // "Dec" cell
    bool reportInvalidHex; // a refused hexadecimal entry is reported in the debug log
    std::string refusal;   // UTF-8: why an entry was refused, for the status line; else empty
};

// `column` 0 is "Hex", 1 is "Dec"; `current` is the byte the address holds now. "Dec" takes 0 to
// 255, and -128 to -1 as their two's complement, as the cells' tool tip reads them.
DataCellEdit editDataCell(int column, const std::string &typed, std::uint8_t current);
// What the status line says after an edit of `address`: why it was refused, or nothing.
std::string dataCellStatus(std::uint8_t address, const DataCellEdit &edit);
