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

// The options, or nothing with `error` set to one line saying what is wrong.
std::optional<run_options> parse_run_options(int argc, const char *const *argv, std::string &error);

extern const char *const kyrrun_usage;

// Every file a run writes for its reader, with the option that named it: the trace and the
// reports. None of them may be one of the files the run reads.
struct output_file {
    const char *option;
    std::string path;
};
std::vector<output_file> output_files(const run_options &options);
