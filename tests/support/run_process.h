// Runs a program with arguments and a standard input, collecting its output and exit code.
#pragma once

#include "tests/support/files.h"

#include <string>
#include <vector>

struct process_result {
    int exit_code = -1; // -1 when it did not exit normally
    std::string out;
    std::string err;
};

process_result run_process(const std::vector<std::string> &argv, const std::string &input = "");

// In a forked child: becomes the program (argv[0] is its path); exit code 127 if it cannot.
[[noreturn]] void exec_program(const std::vector<std::string> &argv);
