/*
 * Turns one setting, written as text, into a change to a run_settings. A caller looks the name up
 * by its command-line or its file spelling and gets the table row, whose `which` tells
 * apply_setting what to set. The value's text is checked before anything is stored, so a refused
 * value leaves the settings as they were.
 */
#include "kyrrun/run_settings.h"

#include <algorithm>
#include <iterator>

const setting_name setting_names[5] = {
    {setting::data, "--data", "data"},       {setting::switches, "--sw", "sw"},
    {setting::buttons, "--btn", "btn"},      {setting::max_cycles, "--max-cycles", "max_cycles"},
    {setting::expect, "--expect", "expect"},
};

namespace {

// The member pointer picks the spelling to compare, so one search serves both forms. The match is
// exact, case included; an unknown name gives null.
const setting_name *find_name(const std::string &text, const char *setting_name::*spelling) {
    const auto found =
        std::find_if(std::begin(setting_names), std::end(setting_names),
                     [&](const setting_name &name) { return text == name.*spelling; });
    return found != std::end(setting_names) ? found : nullptr;
}

bool read_input(const std::string &label, const std::string &text, std::optional<std::uint8_t> &to,
                std::string &error) {
    const std::optional<std::uint64_t> value = parse_value(text);
    // The range is tested on the 64-bit value, before the cast: 256 would otherwise be stored as
    // 0.
    if (!value || *value > 255) {
        error = label + " needs a number from 0 to 255, not '" + text + "'";
        return false;
    }
    to = static_cast<std::uint8_t>(*value);
    return true;
}

} // namespace

const setting_name *setting_by_option(const std::string &option) {
    return find_name(option, &setting_name::option);
}

const setting_name *setting_by_key(const std::string &key) {
    return find_name(key, &setting_name::key);
}

bool apply_setting(run_settings &settings, setting which, const std::string &label,
                   const std::string &value, std::string &error) {
    switch (which) {
    case setting::switches:
        return read_input(label, value, settings.switches, error);
    case setting::buttons:
        return read_input(label, value, settings.buttons, error);
    case setting::max_cycles: {
        const std::optional<std::uint64_t> cycles = parse_value(value);
        if (!cycles) {
            error = label + " needs a number, not '" + value + "'";
            return false;
        }
        settings.max_cycles = *cycles;
        return true;
    }
    case setting::expect: {
        // `error` and `label` go along because parse_expectation words its own refusal.
        // Expectations are appended, where the other settings replace an earlier value.
        const std::optional<expectation> e = parse_expectation(value, error, label);
        if (e) {
            settings.expectations.push_back(*e);
        }
        return e.has_value();
    }
    case setting::data:
        // Stored, an empty name would mean no data file at all, and the run would start with
        // zeroed memory.
        if (value.empty()) {
            error = label + " needs a name, not an empty text";
            return false;
        }
        settings.data_file = value;
        return true;
    }
    return false;
}
