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
};

// `column` 0 is "Hex", 1 is "Dec"; `current` is the byte the address holds now.
DataCellEdit editDataCell(int column, const std::string &typed, std::uint8_t current);
