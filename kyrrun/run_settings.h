// What one run is given: its data, its inputs, its cycle limit and what it must leave behind.
// The command line and the assignment test files both set these, under the names of one table.
#pragma once

#include "kyrrun/expectation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct run_settings {
    std::string data_file; // empty: data memory all zero
    std::optional<std::uint8_t> switches, buttons;
    std::uint64_t max_cycles = 1000000;
    std::vector<expectation> expectations;
};

enum class setting { data, switches, buttons, max_cycles, expect };

// One setting as each form spells it: "--max-cycles N" on the command line, "max_cycles = N" in
// a test file.
struct setting_name {
    setting which;
    const char *option;
    const char *key;
};
extern const setting_name setting_names[5];

const setting_name *setting_by_option(const std::string &option);
const setting_name *setting_by_key(const std::string &key);

// One value as written (for expect, NAME=VALUE; several add up). False, with `error` naming the
// setting as `label`, when the value is no value of that setting.
bool apply_setting(run_settings &settings, setting which, const std::string &label,
                   const std::string &value, std::string &error);
