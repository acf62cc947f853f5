#include "kyrrun/run_options.h"

#include <cstring>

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
    "  -h, --help         this text;  --version  the version\n"
    "\n"
    "No output may be an input, another output, or the file standard output or\n"
    "standard error is, nor may those be an input: nothing is written then (64). A\n"
    "file is replaced only once it is written whole.\n"
    "\n"
    "Exit status: 0 every program stopped and every expectation held; 1 an expectation\n"
    "failed; 2 a program hit the cycle limit; 3 a program could not be read or assembled;\n"
    "4 the board could not be reached; 64 usage error; 74 a report could not be written.\n"
    "With several programs the highest code wins.\n";

namespace {

const char *const value_options[] = {"--data",   "--sw",     "--btn",  "--max-cycles",
                                     "--device", "--expect", "--trace"};

bool takes_value(const char *arg) {
    for (const char *name : value_options) {
        if (std::strcmp(arg, name) == 0) {
            return true;
        }
    }
    return false;
}

bool read_input(const std::string &name, const std::string &text, std::optional<std::uint8_t> &to,
                std::string &error) {
    const std::optional<std::uint64_t> value = parse_value(text);
    if (!value || *value > 255) {
        error = name + " needs a number from 0 to 255, not '" + text + "'";
        return false;
    }
    to = static_cast<std::uint8_t>(*value);
    return true;
}

bool apply(run_options &options, const std::string &name, const std::string &value,
           std::string &error) {
    if (name == "--sw") {
        return read_input(name, value, options.switches, error);
    }
    if (name == "--btn") {
        return read_input(name, value, options.buttons, error);
    }
    if (name == "--max-cycles") {
        const std::optional<std::uint64_t> cycles = parse_value(value);
        if (!cycles) {
            error = "--max-cycles needs a number, not '" + value + "'";
            return false;
        }
        options.max_cycles = *cycles;
        return true;
    }
    if (name == "--expect") {
        const std::optional<expectation> e = parse_expectation(value, error);
        if (e) {
            options.expectations.push_back(*e);
        }
        return e.has_value();
    }
    if (value.empty()) {
        error = name + " needs a name, not an empty text";
        return false;
    }
    (name == "--data"    ? options.data_file
     : name == "--trace" ? options.trace
                         : options.device) = value;
    return true;
}

} // namespace

std::vector<output_file> output_files(const run_options &options) {
    return {{"--trace", &options.trace}};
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
        } else if (!takes_value(argv[i])) {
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
    // The protocol has no command for the inputs: a board reads its own switches.
    if (!options.device.empty() && (options.switches || options.buttons)) {
        error = "--sw and --btn cannot travel through the serial link; set the inputs on the "
                "board (kyrsim: --sw N --btn N)";
        return std::nullopt;
    }
    return options;
}
