// Turns one instruction word into its line of assembly text.
#pragma once

#include <cstdint>
#include <string>

std::string disassemble_word(std::uint8_t high, std::uint8_t low);
