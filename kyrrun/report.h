// How a run is told: readable text, or one JSON object on one line.
#pragma once

#include "kyrrun/expectation.h"
#include "kyrrun/run_result.h"

#include <string>
#include <vector>

struct checked_expectation {
    const expectation *e;
    unsigned got;
    bool ok;
};

// Every expectation against the result; all fail when the run ended in an error.
std::vector<checked_expectation> check(const run_result &result,
                                       const std::vector<expectation> &expectations);
// 0 all well, 1 an expectation failed, 2 cycle limit, 3 or 4 error; the highest applies.
int exit_code(const run_result &result, const std::vector<checked_expectation> &checks);

std::string text_report(const std::string &program, const run_result &result,
                        const std::vector<checked_expectation> &checks);
// `fields`, where given, are more members (",\"case\":..."), placed after the program's name.
std::string json_report(const std::string &program, const run_result &result,
                        const std::vector<checked_expectation> &checks,
                        const std::string &fields = "");
