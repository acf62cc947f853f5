// The emulator's console: command lines typed on standard input and the lines it prints.
#pragma once

#include "sim/processor.h"

#include <cstdint>
#include <optional>
#include <string>

// A number written in decimal, as $hex or as 0x hex.
std::optional<unsigned> parse_number(const std::string &text);

struct panel_command {
    enum class kind { set_switches, set_buttons, show_state, quit, invalid };
    kind what = kind::invalid;
    std::uint8_t value = 0;
};

panel_command parse_panel_line(const std::string &line);

extern const char *const panel_help;

std::string describe_state(const processor &p);
std::string display_line(const processor &p);
