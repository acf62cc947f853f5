// What the editor's variables view shows of the machine: the scopes and their variables, from
// the session's last state, in the window's words.
#pragma once

#include "isa/state_record.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace scope_ref {
constexpr int registers = 1, flags = 2, controlUnit = 3, dataMemory = 4, io = 5;
constexpr int firstPage = 100; // the pages of 16 data cells: 100 to 115
constexpr int pages = 16;
} // namespace scope_ref

// "$2A (42)"
std::string byteValue(std::uint8_t value);
nlohmann::json scopes();
// The variables under `reference`, `start` and `count` of its indexed children where asked;
// nothing for an unknown reference.
std::optional<nlohmann::json> variables(int reference, const StateRecord &record,
                                        const DataMemoryImage &data, std::uint8_t switches,
                                        std::uint8_t buttons, int start, int count);
// The cell a variable of the memory pages names ("$8F"), if it is one.
std::optional<std::uint8_t> cellOfVariable(int reference, const std::string &name);
