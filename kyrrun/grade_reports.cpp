/*
 * Builds the JUnit, Gradescope and CSV reports as strings from grades that are already complete;
 * writing them to files is left to the caller. Names, titles and messages pass through the
 * escaping of their format: xml_text or xml_attribute, json_string, or csv_field. Scores go
 * through points_text and times through seconds_text, so numbers look alike across the formats. In
 * JUnit the same counting rule is applied per suite and again for the whole report, and the two
 * must stay in step.
 */
#include "kyrrun/grade_reports.h"

#include "kyrrun/json_text.h"
#include "kyrrun/plain_text.h"

#include <cstdio>
#include <ctime>

namespace {

// Fixed notation keeps very short times out of exponent form: 0.00002 becomes "0.000020".
std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", seconds);
    return text;
}

// XML 1.0 takes no control characters but tab and the line ends, even escaped.
std::string xml_text(const std::string &text) {
    std::string out;
    // Ill-formed UTF-8 is replaced before escaping, so the loop can work byte by byte and pass
    // multi-byte characters through unchanged.
    for (const char c : utf8_text(text)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
        case '\n':
        case '\r':
            out += c;
            break;
        default:
            // Without the cast, bytes of multi-byte characters would be negative where char is
            // signed, and each would turn into '?'.
            out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
        }
    }
    return out;
}

// Line ends in an attribute are read back as spaces unless written as references.
std::string xml_attribute(const std::string &text) {
    std::string out;
    // The references are added after xml_text, which lets tabs and line ends through. In the other
    // order their '&' would itself be escaped, giving "&amp;#10;". The result includes its quotes,
    // so callers add none.
    for (const char c : xml_text(text)) {
        out += c == '\n' ? "&#10;" : c == '\r' ? "&#13;" : c == '\t' ? "&#9;" : std::string(1, c);
    }
    return "\"" + out + "\"";
}

// The time is UTC, written without a zone suffix. The 1970 text stays in place if gmtime gives no
// result.
std::string timestamp_now() {
    const std::time_t now = std::time(nullptr);
    char text[32] = "1970-01-01T00:00:00";
    if (const std::tm *utc = std::gmtime(&now)) {
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", utc);
    }
    return text;
}

std::string junit_suite(const program_grade &program, std::size_t id,
                        const std::string &timestamp) {
    std::size_t failures = 0, errors = 0;
    for (const case_grade &grade : program.cases) {
        // A case with an error is counted there and not as a failure, so the two counts never
        // overlap. Of five cases with one error and two unmet expectations, errors is 1 and
        // failures is 2.
        errors += grade.result.status == run_status::error;
        failures += !grade.passed && grade.result.status != run_status::error;
    }
    std::string out = "  <testsuite name=" + xml_attribute(program.program) + " tests=\"" +
                      std::to_string(program.cases.size()) + "\" failures=\"" +
                      std::to_string(failures) + "\" errors=\"" + std::to_string(errors) +
                      "\" skipped=\"0\" time=\"" + seconds_text(program.seconds) +
                      "\" timestamp=\"" + timestamp + "\" hostname=\"localhost\" id=\"" +
                      std::to_string(id) + "\" package=\"kyrrun\">\n    <properties/>\n";
    for (const case_grade &grade : program.cases) {
        out += "    <testcase name=" + xml_attribute(grade.c->name) +
               " classname=" + xml_attribute(program.program) + " time=\"" +
               seconds_text(grade.seconds) + "\"";
        if (grade.passed) {
            out += "/>\n";
            continue;
        }
        const bool error = grade.result.status == run_status::error;
        // When a program has assembler messages, an error shows those in full, as they say more
        // than the case's own message. Otherwise the text comes from failure_text, while the short
        // message attribute comes from failure_summary either way.
        const std::string detail =
            error && !program.diagnostics.empty() ? program.diagnostics : failure_text(grade);
        // The opening and closing tags choose their name by the same test and must change
        // together. A case that ran out of cycles is typed "cycle-limit" even if expectations
        // failed too; its text then lists both.
        out += ">\n      <" + std::string(error ? "error" : "failure") +
               " message=" + xml_attribute(failure_summary(grade)) + " type=\"" +
               (error                                            ? "not-run"
                : grade.result.status == run_status::cycle_limit ? "cycle-limit"
                                                                 : "expectation") +
               "\">" + xml_text(detail) + "</" + (error ? "error" : "failure") +
               ">\n    </testcase>\n";
    }
    return out + "    <system-out/>\n    <system-err>" + xml_text(program.diagnostics) +
           "</system-err>\n  </testsuite>\n";
}

// A CSV field, quoted when it holds a separator, a quote or a line end. A name's control
// characters are written out, as in the text report: a spreadsheet opened in a terminal, or a
// name with a line end, must not forge a row.
std::string csv_field(const std::string &text) {
    // Control characters are written out first, so the test for quoting sees the text that will
    // really be in the field.
    const std::string field = without_controls(utf8_text(text));
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    std::string out = "\"";
    for (const char c : field) {
        // A quote inside a quoted field is doubled: a"b,c becomes "a""b,c".
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return out + "\"";
}

} // namespace

std::string junit_report(const assignment &tests, const std::vector<program_grade> &programs) {
    // The totals stand in the opening tag of the root element, so all cases are counted before the
    // first suite is written.
    std::size_t cases = 0, failures = 0, errors = 0;
    double seconds = 0;
    for (const program_grade &program : programs) {
        for (const case_grade &grade : program.cases) {
            ++cases;
            errors += grade.result.status == run_status::error;
            failures += !grade.passed && grade.result.status != run_status::error;
        }
        seconds += program.seconds;
    }
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=" +
                      xml_attribute(tests.title.empty() ? "kyrrun" : tests.title) + " tests=\"" +
                      std::to_string(cases) + "\" failures=\"" + std::to_string(failures) +
                      "\" errors=\"" + std::to_string(errors) + "\" time=\"" +
                      seconds_text(seconds) + "\">\n";
    // Taken once, so that all suites of a report carry the same time.
    const std::string timestamp = timestamp_now();
    for (std::size_t i = 0; i < programs.size(); ++i) {
        out += junit_suite(programs[i], i, timestamp);
    }
    return out + "</testsuites>\n";
}

std::string gradescope_report(const assignment &tests, const program_grade &program) {
    std::string output = (tests.title.empty() ? "" : tests.title + ": ") + program.program + ": " +
                         points_text(program.score) + " of " + points_text(program.max_score) +
                         " points";
    // A program that did not load has its reason and the assembler's messages added to the overall
    // output, under the line with the points.
    if (!program.loaded) {
        output += "\n" + program.why + "\n" + program.diagnostics;
    }
    std::string out = "{\"score\":" + points_text(program.score) +
                      ",\"max_score\":" + points_text(program.max_score) +
                      ",\"execution_time\":" + seconds_text(program.seconds) +
                      ",\"output\":" + json_string(output) + ",\"tests\":[";
    bool first = true;
    for (const case_grade &grade : program.cases) {
        // The comma goes before each test but the first, since JSON allows none after the last.
        out += std::string(first ? "" : ",") + "{\"name\":" + json_string(grade.c->name) +
               ",\"score\":" + points_text(grade.score) +
               ",\"max_score\":" + points_text(grade.c->points) + ",\"status\":\"" +
               (grade.passed ? "passed" : "failed") +
               "\",\"output\":" + json_string(grade.passed ? "ok" : failure_text(grade)) + "}";
        first = false;
    }
    return out + "]}\n";
}

std::string csv_report(const assignment &tests, const std::vector<program_grade> &programs) {
    // The byte order mark lets spreadsheet programs recognise the file as UTF-8.
    std::string out = "\xEF\xBB\xBF"
                      "program";
    for (const test_case &c : tests.cases) {
        out += "," + csv_field(c.name);
    }
    out += ",total,status\r\n";
    for (const program_grade &program : programs) {
        out += csv_field(program.program);
        // The points are matched to the header by position alone. Each program must therefore hold
        // its cases in the order of tests.cases, with none left out.
        for (const case_grade &grade : program.cases) {
            out += "," + points_text(grade.score);
        }
        // The status needs no csv_field: program_status returns one of three fixed words.
        out += "," + points_text(program.score) + "," + program_status(program) + "\r\n";
    }
    return out;
}
