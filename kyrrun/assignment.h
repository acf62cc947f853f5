// An assignment test file: several cases, each with its inputs, data, limit, expectations and
// points, run on every program given (a class's submissions).
#pragma once

#include "kyrrun/program_source.h"
#include "kyrrun/run_settings.h"

#include <optional>
#include <string>
#include <vector>

struct test_case {
    std::string name;
    double points = 1;
    run_settings settings; // data_file as found beside the test file
    data_image data{};     // the data file's bytes, then data_cells over them
};

struct assignment {
    std::string title; // may be empty
    std::vector<test_case> cases;
};

// The file's cases over `defaults` (the command line's settings), or nothing with `error` set to
// "FILE:LINE: what is wrong" for a usage error: no case is ever run from a file that is wrong.
std::optional<assignment> load_assignment(const std::string &path, const run_settings &defaults,
                                          std::string &error);
