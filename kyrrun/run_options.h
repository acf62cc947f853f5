// kyrrun's command line.
#pragma once

#include "kyrrun/expectation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct run_options {
    std::vector<std::string> programs;
    std::string data_file; // empty: data memory all zero
    std::optional<std::uint8_t> switches, buttons;
    std::uint64_t max_cycles = 1000000;
    std::string device; // empty: the built-in model
    std::vector<expectation> expectations;
    bool json = false;
    std::string trace; // empty: no trace; "-": standard output, and the reports to standard error
    bool help = false;
    bool version = false;
};

// A file the run writes, and the option that names it.
struct output_file {
    const char *option;
    const std::string *name; // empty: not asked for; "-": standard output
};
// Every file the run writes. A report option that writes a file joins this list, and with it the
// checks that keep each output off the inputs and off the others.
std::vector<output_file> output_files(const run_options &options);

// The options, or nothing with `error` set to one line saying what is wrong.
std::optional<run_options> parse_run_options(int argc, const char *const *argv, std::string &error);

extern const char *const kyrrun_usage;
