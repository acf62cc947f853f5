// "--expect NAME=VALUE": a register, a flag or a data memory cell, and the value it must hold.
#pragma once

#include "kyrrun/run_result.h"

#include <cstdint>
#include <optional>
#include <string>

// Decimal, $hh, 0xhh or 0b binary; nothing for any other text or a value past 2^64 - 1.
std::optional<std::uint64_t> parse_value(const std::string &text);

struct expectation {
    enum class source { record_byte, instruction_register, flag, memory };
    std::string name; // as written
    source from = source::record_byte;
    unsigned where = 0; // state record index, flag bit or data address
    unsigned expected = 0;
};

// The expectation, or nothing with `error` saying what is wrong with the text; `label` names
// where it was written.
std::optional<expectation> parse_expectation(const std::string &text, std::string &error,
                                             const std::string &label = "--expect");
unsigned value_in(const run_result &result, const expectation &e);
