#include "sim/options.h"

#include "sim/panel.h"

#include <cstring>

const char *const usage_text =
    "Usage: kyrsim [--link PATH] [--hz N] [--sw N] [--btn N] [--line-rate BAUD] [--trace]\n"
    "The KYR board in software. It opens a pseudo-terminal, prints\n"
    "  kyrsim: board on DEVICE\n"
    "and answers the board protocol on DEVICE until interrupted (Ctrl-C) or told \"quit\".\n"
    "\n"
    "  --link PATH       also make PATH a symbolic link to the device (removed on exit)\n"
    "  --hz N            free-running clock rate (default 1000; 0 = as fast as possible)\n"
    "  --sw N, --btn N   initial switches ($80) and buttons ($81), 0-255\n"
    "  --line-rate BAUD  pace the bytes the board sends like a real line (default 0: no pacing)\n"
    "  --trace           one line per command received, on standard error\n"
    "  -h, --help        this text;  --version  the version\n"
    "\n"
    "Panel, one command a line on standard input: sw N, btn N, state, quit.\n";

namespace {

bool read_value(const char *name, const char *text, unsigned largest, unsigned &value,
                std::string &error) {
    const std::optional<unsigned> parsed = parse_number(text);
    if (!parsed || *parsed > largest) {
        error = std::string("kyrsim: ") + name + " needs a number from 0 to " +
                std::to_string(largest) + ", not '" + text + "'";
        return false;
    }
    value = *parsed;
    return true;
}

} // namespace

std::optional<sim_options> parse_options(int argc, const char *const *argv, std::string &error) {
    sim_options options;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            options.help = true;
            continue;
        }
        if (std::strcmp(arg, "--version") == 0) {
            options.version = true;
            continue;
        }
        if (std::strcmp(arg, "--trace") == 0) {
            options.trace = true;
            continue;
        }
        const bool takes_value = std::strcmp(arg, "--link") == 0 || std::strcmp(arg, "--hz") == 0 ||
                                 std::strcmp(arg, "--sw") == 0 || std::strcmp(arg, "--btn") == 0 ||
                                 std::strcmp(arg, "--line-rate") == 0;
        if (!takes_value) {
            error = std::string("kyrsim: unknown option '") + arg + "' (try --help)";
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            error = std::string("kyrsim: ") + arg + " needs a value";
            return std::nullopt;
        }
        const char *value = argv[++i];
        unsigned number = 0;
        if (std::strcmp(arg, "--link") == 0) {
            if (*value == '\0') {
                error = "kyrsim: --link needs a path";
                return std::nullopt;
            }
            options.link = value;
        } else if (std::strcmp(arg, "--hz") == 0) {
            if (!read_value(arg, value, 100000000, options.hz, error)) {
                return std::nullopt;
            }
        } else if (std::strcmp(arg, "--line-rate") == 0) {
            if (!read_value(arg, value, 10000000, options.line_rate, error)) {
                return std::nullopt;
            }
        } else {
            if (!read_value(arg, value, 255, number, error)) {
                return std::nullopt;
            }
            (std::strcmp(arg, "--sw") == 0 ? options.switches : options.buttons) =
                static_cast<std::uint8_t>(number);
        }
    }
    return options;
}
