// kyrrun: runs KYR programs without the window, on the built-in model or on a board, and
// reports their final state as text or JSON Lines, for scripted runs and grading.
#include "board/board_link.h"
#include "console/console_text.h"
#include "console/tool_about.h"
#include "console/tool_start.h"
#include "filecheck/replacing_file.h"
#include "kyrrun/assignment.h"
#include "kyrrun/grade_run.h"
#include "kyrrun/output_check.h"
#include "kyrrun/report.h"
#include "kyrrun/report_stream.h"
#include "kyrrun/run_options.h"
#include "kyrrun/runner.h"
#include "kyrrun/trace.h"
#include "kyrrun/vcd.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int usage_error = 64;
// A run whose report did not reach its reader is no success, whatever the run gave.
constexpr int report_not_written = 74;

int unwritten_reports(int error) {
    std::fprintf(stderr, "kyrrun: the report could not be written: %s\n", std::strerror(error));
    return report_not_written;
}

bool sets_inputs(const assignment &tests) {
    return std::any_of(tests.cases.begin(), tests.cases.end(), [](const test_case &c) {
        return c.settings.switches.has_value() || c.settings.buttons.has_value();
    });
}

run_result failed_to_load(const std::string &why) {
    run_result result;
    result.error_code = 3;
    result.message = why;
    return result;
}

} // namespace

int main(int argc, char **argv) {
    start_console_tool();
    use_utf8_console();
    std::string error;
    const std::optional<run_options> options = parse_run_options(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "kyrrun: %s (try --help)\n", error.c_str());
        return usage_error;
    }
    int code = 0;
    if (answer_about({options->help, options->version}, "kyrrun", kyrrun_usage, code)) {
        return code;
    }

    std::optional<assignment> tests;
    if (!options->tests.empty()) {
        tests = load_assignment(options->tests, *options, error);
        if (!tests) {
            std::fprintf(stderr, "kyrrun: %s\n", error.c_str());
            return usage_error;
        }
        if (!options->device.empty() && sets_inputs(*tests)) {
            std::fprintf(stderr,
                         "kyrrun: %s sets sw or btn, which cannot travel through the "
                         "serial link; set the inputs on the board\n",
                         options->tests.c_str());
            return usage_error;
        }
    }
    // Before any output is opened; a test file's cases name inputs of their own.
    if (const std::string clash = output_clash(*options, tests ? &*tests : nullptr);
        !clash.empty()) {
        std::fprintf(stderr, "kyrrun: %s; nothing was written\n", clash.c_str());
        return usage_error;
    }

    data_image data{};
    std::string data_error;
    if (!options->data_file.empty()) {
        const std::optional<data_image> loaded = load_data(options->data_file, data_error);
        if (loaded) {
            data = *loaded;
        }
    }
    FILE *reports = stdout;
    std::unique_ptr<BoardLink> link;
    if (!options->device.empty()) {
        reports = separate_reports_from_console();
        if (reports == nullptr) {
            return unwritten_reports(errno);
        }
        link = std::make_unique<BoardLink>(options->device);
    }
    if (tests) {
        const grade_outcome graded = run_assignment(*options, *tests, link.get(), reports);
        int write_error = graded.write_error;
        if (!finish_reports(reports) && write_error == 0) {
            write_error = errno != 0 ? errno : EIO;
        }
        if (!graded.unwritten.empty()) {
            std::fprintf(stderr, "kyrrun: %s\n", graded.unwritten.c_str());
            return std::max(graded.exit_code, report_not_written);
        }
        return write_error != 0 ? std::max(graded.exit_code, unwritten_reports(write_error))
                                : graded.exit_code;
    }
    // The trace takes standard output when asked to; the reports step aside to standard error.
    FILE *trace_out = nullptr;
    replacing_file trace_file; // takes the name only when the run has ended
    if (options->trace == "-") {
        trace_out = reports;
        reports = stderr;
    } else if (!options->trace.empty()) {
        trace_out = trace_file.open(options->trace, true) ? trace_file.stream() : nullptr;
        if (trace_out == nullptr) {
            std::fprintf(stderr, "kyrrun: cannot write the trace to %s: %s\n",
                         options->trace.c_str(), std::strerror(errno));
            return report_not_written;
        }
    }
    const run_inputs inputs{options->switches.value_or(0), options->buttons.value_or(0),
                            options->max_cycles};
    // The waveform streams into its file as the run goes: a long run never waits in memory.
    replacing_file vcd_file; // takes the name only when the run has ended, and has run
    std::unique_ptr<vcd_writer> vcd;
    if (!options->vcd.empty()) {
        if (!vcd_file.open(options->vcd, true)) {
            std::fprintf(stderr, "kyrrun: cannot write the waveform to %s: %s\n",
                         options->vcd.c_str(), std::strerror(errno));
            return report_not_written;
        }
        vcd = std::make_unique<vcd_writer>(vcd_file.stream());
        vcd->header();
    }
    const cycle_sink cycle_out = [&vcd](std::uint64_t cycle, const DataMemoryImage &data,
                                        const StateRecord &record) {
        vcd->cycle(cycle, data, record);
    };
    const cycle_sink *cycles = vcd ? &cycle_out : nullptr;

    int worst = 0;
    int write_error = 0; // errno of the first report that did not go out
    for (const std::string &path : options->programs) {
        std::string why = data_error;
        std::optional<program_image> program;
        if (why.empty()) {
            program = load_program(path, why);
        }
        const std::string *traced_program = options->programs.size() > 1 ? &path : nullptr;
        const trace_sink sink = [trace_out, traced_program](const traced_step &step) {
            const std::string line = trace_line(step, traced_program);
            std::fwrite(line.data(), 1, line.size(), trace_out);
        };
        const trace_sink *trace = trace_out != nullptr ? &sink : nullptr;
        const run_result result =
            !program ? failed_to_load(why)
            : link   ? run_on_board(*link, *program, data, options->max_cycles, trace, cycles)
                     : run_on_model(*program, data, inputs, trace, cycles);
        const std::vector<checked_expectation> checks = check(result, options->expectations);
        const std::string report =
            options->json ? json_report(path, result, checks) : text_report(path, result, checks);
        std::fflush(stderr); // the assembler's messages for this program come before its report
        if (!put_report(reports, report) && write_error == 0) {
            write_error = errno != 0 ? errno : EIO;
        }
        worst = std::max(worst, exit_code(result, checks));
    }
    const bool trace_written = trace_out == nullptr             ? true
                               : trace_file.stream() != nullptr ? trace_file.commit()
                                                                : finish_reports(trace_out);
    if (!trace_written && write_error == 0) {
        write_error = errno != 0 ? errno : EIO;
    }
    if (!finish_reports(reports) && write_error == 0) {
        write_error = errno != 0 ? errno : EIO;
    }
    // A program that did not run, or a board that stopped answering, leaves no waveform.
    const bool ran = worst < 3;
    if (vcd && ran && !vcd_file.commit()) {
        std::fprintf(stderr, "kyrrun: cannot write the waveform to %s: %s\n", options->vcd.c_str(),
                     std::strerror(errno));
        return std::max(worst, report_not_written);
    }
    return write_error != 0 ? std::max(worst, unwritten_reports(write_error)) : worst;
}
