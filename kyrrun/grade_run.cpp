/*
 * Grades programs against the cases of a test file, on the board when a link is given and on the
 * model otherwise. Case reports go out as soon as a program is done, while its grade is kept for
 * the report files, which are made after the last program. A failed write does not stop the work;
 * the first failure of each kind is kept in the outcome. The grades point into `tests`, which must
 * outlive them.
 */
#include "kyrrun/grade_run.h"

#include "filecheck/replacing_file.h"
#include "kyrrun/grade_reports.h"
#include "kyrrun/grading.h"
#include "kyrrun/json_text.h"
#include "kyrrun/plain_text.h"
#include "kyrrun/report_stream.h"
#include "kyrrun/runner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

program_grade grade_program(const std::string &path, const assignment &tests, BoardLink *link) {
    program_grade grade;
    grade.program = path;
    std::optional<program_image> program = load_program(path, grade.why, &grade.diagnostics);
    grade.loaded = program.has_value();
    // Cases are added even when the program did not load, so its maximum score and its CSV row
    // stay complete.
    for (const test_case &c : tests.cases) {
        // A steady clock is not disturbed by changes to the system time. Loading and grading fall
        // outside the measured span.
        const auto start = std::chrono::steady_clock::now();
        run_result result;
        if (!program) {
            result.error_code = 3;
            result.message = grade.why;
        } else if (link != nullptr) {
            // Switches and buttons are not passed to the board; main refuses a test file that sets
            // them together with a device.
            result = run_on_board(*link, *program, c.data, c.settings.max_cycles);
        } else {
            result = run_on_model(*program, c.data,
                                  {c.settings.switches.value_or(0), c.settings.buttons.value_or(0),
                                   c.settings.max_cycles});
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        add_case(grade, grade_case(c, result, took.count()));
    }
    return grade;
}

std::string case_report(const run_options &options, const program_grade &program,
                        const case_grade &grade) {
    if (options.json) {
        return json_report(program.program, grade.result, grade.checks,
                           ",\"case\":" + json_string(grade.c->name) +
                               ",\"points\":" + points_text(grade.c->points) +
                               ",\"score\":" + points_text(grade.score) +
                               ",\"passed\":" + (grade.passed ? "true" : "false"));
    }
    return text_report(program.program + " [" + grade.c->name + "]", grade.result, grade.checks);
}

// The report files, in the order of the options; the first that fails is told.
struct report_form {
    // A pointer to member serves twice: it finds the path in the options, and report_text compares
    // it to tell the forms apart.
    std::string run_options::*path;
    const char *what;
};
const report_form report_forms[] = {
    {&run_options::junit, "JUnit report"},
    {&run_options::gradescope, "Gradescope results"},
    {&run_options::csv, "CSV report"},
};

// A form that is not matched above the last line becomes CSV, so a new row in the table needs its
// own branch here. The Gradescope form takes the first program and needs the list not to be empty.
std::string report_text(const report_form &form, const assignment &tests,
                        const std::vector<program_grade> &programs) {
    if (form.path == &run_options::junit) {
        return junit_report(tests, programs);
    }
    if (form.path == &run_options::gradescope) {
        return gradescope_report(tests, programs.front());
    }
    return csv_report(tests, programs);
}

} // namespace

grade_outcome run_assignment(const run_options &options, const assignment &tests, BoardLink *link,
                             FILE *reports) {
    grade_outcome outcome;
    std::vector<program_grade> programs;
    for (const std::string &path : options.programs) {
        program_grade grade = grade_program(path, tests, link);
        std::fflush(stderr); // the assembler's messages for this program come before its report
        std::string report;
        for (const case_grade &c : grade.cases) {
            report += case_report(options, grade, c);
            outcome.exit_code = std::max(outcome.exit_code, exit_code(c.result, c.checks));
        }
        if (!options.json) {
            report += without_controls(grade.program) + ": " + points_text(grade.score) + " of " +
                      points_text(grade.max_score) + " points (" + program_status(grade) + ")\n";
        }
        if (!put_report(reports, report) && outcome.write_error == 0) {
            // Zero means that no write failed, so a failure that left errno at zero is recorded as
            // EIO.
            outcome.write_error = errno != 0 ? errno : EIO;
        }
        programs.push_back(std::move(grade));
    }
    for (const report_form &form : report_forms) {
        const std::string &path = options.*form.path;
        // The write comes before the test of `unwritten`, so later files are still written after
        // one has failed. With the two swapped, they would be skipped.
        if (!path.empty() && !replace_file_with(path, report_text(form, tests, programs), true) &&
            outcome.unwritten.empty()) {
            outcome.unwritten = std::string("cannot write the ") + form.what + " to " + path +
                                ": " + std::strerror(errno);
        }
    }
    return outcome;
}
