// The reports of a test file's results in the forms grading systems read: JUnit XML (CI
// servers), Gradescope's results.json, and CSV for a spreadsheet.
#pragma once

#include "kyrrun/grading.h"

#include <string>
#include <vector>

// One testsuite per program and one testcase per case; a program that could not be run gives
// an error in each case, with the assembler's messages.
std::string junit_report(const assignment &tests, const std::vector<program_grade> &programs);
// One submission: the first program's.
std::string gradescope_report(const assignment &tests, const program_grade &program);
// A header, then one row per program: its name, each case's points, the total, the status.
std::string csv_report(const assignment &tests, const std::vector<program_grade> &programs);
