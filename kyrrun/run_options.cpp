#include "kyrrun/run_options.h"

const char *const kyrrun_usage =
    "Usage: kyrrun [options] PROGRAM...\n"
    "Runs KYR programs without the window, from reset until STOP or the cycle limit, and\n"
    "reports the final state.\n"
    "\n"
    "  PROGRAM            a KYR source (name ends in .asm, assembled with kyrasm's rules; its\n"
    "                     diagnostics go to standard error as kyrasm writes them) or a program\n"
    "                     image (any other name: 2 to 512 bytes, even length, padded with\n"
    "                     zero words); either a regular file\n"
    "  --data FILE        256-byte data memory image loaded before the run (default: all zero)\n"
    "  --sw N, --btn N    switch and button inputs (0-255), seen at $80 and $81\n"
    "  --max-cycles N     stop after N clock cycles (default 1000000)\n"
    "  --device DEV       run on a board or kyrsim through the serial link instead of the\n"
    "                     built-in model (its inputs are set on the board, not here)\n"
    "  --expect NAME=VALUE   repeatable; checked after the run. NAME: R0-R7, PC, SP, SR, AC,\n"
    "                     IR, MDR, MAR, the flags C, Z, N, V (0 or 1), or M[ADDR] for a data\n"
    "                     memory cell (ADDR as $hh or decimal). VALUE: decimal, $hh, 0xhh or\n"
    "                     0b binary.\n"
    "  --json             one JSON object per program on standard output (JSON Lines)\n"
    "  --trace FILE       one JSON object per executed instruction into FILE (JSON Lines): n,\n"
    "                     pc, ir, text (as kyrdis writes it), cycles, changed (name: [old,\n"
    "                     new] for registers, flags and M[$hh]), and program when there are\n"
    "                     several. FILE - is standard output; the reports then go to\n"
    "                     standard error\n"
    "  --tests FILE       an assignment test file (TOML): every [[case]] in it runs on every\n"
    "                     program. Keys: title, and the settings above by their names sw, btn,\n"
    "                     data (beside the file), max_cycles, expect = { NAME = VALUE, ... },\n"
    "                     plus data_cells = { ADDR = VALUE, ... }; in a case also name (needed,\n"
    "                     one per case) and points (default 1). A case's key replaces the file's,\n"
    "                     and the file's the command line's. A case passes when its program\n"
    "                     stops and every expectation holds\n"
    "  --junit FILE       with --tests: JUnit XML, one testsuite per program, one testcase per\n"
    "                     case\n"
    "  --gradescope FILE  with --tests and one program: Gradescope's results.json\n"
    "  --csv FILE         with --tests: one row per program (program, each case's points,\n"
    "                     total, status), UTF-8 with a byte order mark\n"
    "  --vcd FILE         one program: the run cycle by cycle as a VCD waveform (1 us per\n"
    "                     cycle): clock, registers and buses, the 22 control signals, the\n"
    "                     control unit's phase (0 WAIT, 1 FETCH, 2 EXECUTE), the display\n"
    "  -h, --help         this text;  --version  the version\n"
    "\n"
    "No output (the trace, the waveform, a report) may be an input (a program, a data\n"
    "file, the test file), another output, or the file standard output or standard\n"
    "error is, nor may those be an input: nothing is written then (64). A file is\n"
    "replaced only once it is written whole.\n"
    "\n"
    "Exit status: 0 every program stopped and every expectation held; 1 an expectation\n"
    "failed; 2 a program hit the cycle limit; 3 a program could not be read or assembled;\n"
    "4 the board could not be reached; 64 usage error; 74 a report could not be written.\n"
    "With several programs the highest code wins.\n";

namespace {

// The options that name a file, beside the run settings' own, and whether the run writes it.
struct file_option {
    const char *name;
    std::string run_options::*to;
    bool written;
};
const file_option file_options[] = {
    {"--device", &run_options::device, false},
    {"--trace", &run_options::trace, true},
    {"--tests", &run_options::tests, false},
    {"--junit", &run_options::junit, true},
    {"--gradescope", &run_options::gradescope, true},
    {"--csv", &run_options::csv, true},
    {"--vcd", &run_options::vcd, true},
};

const file_option *file_option_named(const std::string &name) {
    for (const file_option &option : file_options) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

bool takes_value(const std::string &arg) {
    return setting_by_option(arg) != nullptr || file_option_named(arg) != nullptr;
}

bool apply(run_options &options, const std::string &name, const std::string &value,
           std::string &error) {
    if (const setting_name *s = setting_by_option(name)) {
        return apply_setting(options, s->which, name, value, error);
    }
    if (value.empty()) {
        error = name + " needs a name, not an empty text";
        return false;
    }
    options.*file_option_named(name)->to = value;
    return true;
}

// What the report options ask of the rest of the command line; empty when it holds.
std::string report_conflict(const run_options &options) {
    for (const char *report : {"--junit", "--gradescope", "--csv"}) {
        if (!(options.*file_option_named(report)->to).empty() && options.tests.empty()) {
            return std::string(report) + " reports the cases of a test file: give --tests FILE";
        }
    }
    if (!options.trace.empty() && !options.tests.empty()) {
        return "--trace follows one run at a time: not with --tests";
    }
    if (!options.gradescope.empty() && options.programs.size() > 1) {
        return "--gradescope writes the results of one submission: give one program";
    }
    if (!options.vcd.empty() && (options.programs.size() > 1 || !options.tests.empty())) {
        return "--vcd writes the waveform of one run: give one program, without --tests";
    }
    return "";
}

} // namespace

std::vector<output_file> output_files(const run_options &options) {
    std::vector<output_file> files;
    for (const file_option &option : file_options) {
        const std::string &name = options.*option.to;
        if (option.written && !name.empty() && !(option.to == &run_options::trace && name == "-")) {
            files.push_back({option.name, &name});
        }
    }
    return files;
}

std::optional<run_options> parse_run_options(int argc, const char *const *argv,
                                             std::string &error) {
    run_options options;
    bool only_programs = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (only_programs || arg.empty() || arg[0] != '-' || arg == "-") {
            options.programs.push_back(arg);
        } else if (arg == "--") {
            only_programs = true;
        } else if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (!takes_value(arg)) {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        } else if (i + 1 >= argc) {
            error = arg + " needs a value";
            return std::nullopt;
        } else if (!apply(options, arg, argv[++i], error)) {
            return std::nullopt;
        }
    }
    if (options.help || options.version) {
        return options;
    }
    if (options.programs.empty()) {
        error = "no program to run";
        return std::nullopt;
    }
    if (const std::string conflict = report_conflict(options); !conflict.empty()) {
        error = conflict;
        return std::nullopt;
    }
    // The protocol has no command for the inputs: a board reads its own switches.
    if (!options.device.empty() && (options.switches || options.buttons)) {
        error = "--sw and --btn cannot travel through the serial link; set the inputs on the "
                "board (kyrsim: --sw N --btn N)";
        return std::nullopt;
    }
    return options;
}
