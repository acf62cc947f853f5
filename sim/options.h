// The emulator's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct sim_options {
    std::string link;   // symbolic link to the device, when wanted
    unsigned hz = 1000; // free-running clock rate; 0 = as fast as possible
    std::uint8_t switches = 0;
    std::uint8_t buttons = 0;
    unsigned line_rate = 0; // bit/s of the paced line; 0 = no pacing
    bool trace = false;
    bool help = false;
    bool version = false;
};

// The options, or nothing with `error` set to one line saying what is wrong.
std::optional<sim_options> parse_options(int argc, const char *const *argv, std::string &error);

extern const char *const usage_text;
