// kyrrun --tests: every case of a test file on every program, reported on the report stream
// case by case and then into the report files asked for.
#pragma once

#include "kyrrun/assignment.h"
#include "kyrrun/run_options.h"

#include <cstdio>

class BoardLink;

struct grade_outcome {
    int exit_code = 0;     // the highest of every case's, as for plain runs
    int write_error = 0;   // errno of the first report on `reports` that did not go out
    std::string unwritten; // a report file that could not be written, and why; empty when all were
};

grade_outcome run_assignment(const run_options &options, const assignment &tests, BoardLink *link,
                             FILE *reports);
