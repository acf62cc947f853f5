// kyrrun's command line.
#pragma once

#include "kyrrun/run_settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The run settings as given on the command line; with --tests, what the file does not set.
struct run_options : run_settings {
    std::vector<std::string> programs;
    std::string device; // empty: the built-in model
    bool json = false;
    std::string trace; // empty: no trace; "-": standard output, and the reports to standard error
    std::string tests; // an assignment test file; empty: the settings alone
    // The report files: empty where not asked for. Each is written whole or not at all.
    std::string junit, gradescope, csv, vcd;
    bool help = false;
    bool version = false;
};

// A file the run writes, and the option that names it.
struct output_file {
    const char *option;
    const std::string *name;
};
// Every file the run writes, as asked for: the trace (unless it goes to standard output), the
// waveform and the report files. An option that writes a file joins this list, and with it the
// checks that keep each output off the inputs and off the others.
std::vector<output_file> output_files(const run_options &options);

// The options, or nothing with `error` set to one line saying what is wrong.
std::optional<run_options> parse_run_options(int argc, const char *const *argv, std::string &error);

extern const char *const kyrrun_usage;
