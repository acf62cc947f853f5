// kyrrun run to its end with arguments, for the tests that need it (NEEDS kyrrun).
#pragma once

#include "tests/support/run_process.h"

#include <string>
#include <vector>

inline process_result kyrrun(const std::vector<std::string> &arguments) {
    std::vector<std::string> argv = {KYRRUN_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_process(argv);
}
