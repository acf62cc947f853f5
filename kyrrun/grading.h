// What the cases of a test file found in each program: the runs, the points they earned, and
// what went wrong in words, for every report form.
#pragma once

#include "kyrrun/assignment.h"
#include "kyrrun/report.h"

#include <string>
#include <vector>

struct case_grade {
    const test_case *c = nullptr;
    run_result result;
    std::vector<checked_expectation> checks;
    bool passed = false; // it stopped and every expectation held
    double score = 0;
    double seconds = 0;
};

struct program_grade {
    std::string program;
    bool loaded = false;     // false: every case is an error, for `why`
    std::string why;         // why it could not be read or assembled
    std::string diagnostics; // the assembler's messages, as kyrasm writes them
    std::vector<case_grade> cases;
    double score = 0, max_score = 0, seconds = 0;
};

case_grade grade_case(const test_case &c, const run_result &result, double seconds);
// Adds the case to the program's results and totals.
void add_case(program_grade &program, case_grade grade);

// Empty for a case that passed; else one line per thing that went wrong, such as
// "R3: expected 42 ($2A), found 0 ($00)".
std::string failure_text(const case_grade &grade);
// The first of those lines, for a report's short message.
std::string failure_summary(const case_grade &grade);
// "passed" (every case), "failed" (some case did not) or "error" (no program to run).
const char *program_status(const program_grade &program);

// Points as a person writes them: 2, 0.5, 1.25.
std::string points_text(double points);
