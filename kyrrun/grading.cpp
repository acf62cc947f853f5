/*
 * Turns a run into a grade, adds grades up per program, and words the failures for the reports.
 * Whether a case passed is decided once, in grade_case, from the exit code of its result and
 * checks; the score and the program's status follow from that.
 */
#include "kyrrun/grading.h"

#include <cstdio>

namespace {

std::string hex(unsigned value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "$%0*X", digits, value);
    return text;
}

std::string both_forms(unsigned value, const expectation &e) {
    // The instruction register is shown with four hex digits and other places with two: 10 gives
    // "10 ($000A)" or "10 ($0A)".
    const int digits = e.from == expectation::source::instruction_register ? 4 : 2;
    return std::to_string(value) + " (" + hex(value, digits) + ")";
}

} // namespace

case_grade grade_case(const test_case &c, const run_result &result, double seconds) {
    case_grade grade;
    // Keeps the address of the test case, not a copy, so the case must outlive the grade.
    grade.c = &c;
    grade.result = result;
    grade.checks = check(grade.result, c.settings.expectations);
    grade.passed = exit_code(grade.result, grade.checks) == 0;
    grade.score = grade.passed ? c.points : 0;
    grade.seconds = seconds;
    return grade;
}

void add_case(program_grade &program, case_grade grade) {
    program.score += grade.score;
    program.max_score += grade.c->points;
    program.seconds += grade.seconds;
    // Moved last, because the totals above still read from the grade.
    program.cases.push_back(std::move(grade));
}

std::string failure_text(const case_grade &grade) {
    const run_result &result = grade.result;
    if (result.status == run_status::error) {
        return result.message + "\n";
    }
    std::string out;
    if (result.status == run_status::cycle_limit) {
        out += "did not stop within " + std::to_string(grade.c->settings.max_cycles) + " cycles\n";
    }
    for (const checked_expectation &c : grade.checks) {
        if (!c.ok) {
            out += c.e->name + ": expected " + both_forms(c.e->expected, *c.e) + ", found " +
                   both_forms(c.got, *c.e) + "\n";
        }
    }
    return out;
}

std::string failure_summary(const case_grade &grade) {
    const std::string text = failure_text(grade);
    return text.substr(0, text.find('\n'));
}

const char *program_status(const program_grade &program) {
    if (!program.loaded) {
        return "error";
    }
    for (const case_grade &grade : program.cases) {
        if (!grade.passed) {
            return "failed";
        }
    }
    return "passed";
}

std::string points_text(double points) {
    char text[32];
    // Ten significant digits hide the rounding of sums: 0.1 + 0.2 is written "0.3".
    std::snprintf(text, sizeof text, "%.10g", points);
    return text;
}
