// Every console tool's --help: Spanish, under 80 columns, and a line saying what each of its
// options does.
#include "tests/support/run_process.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct tool_help {
    const char *program;
    const char *usage; // the first line's start
    std::vector<const char *> options;
};

// Columns of a UTF-8 line: one per character, not per byte.
std::size_t columns(const std::string &line) {
    std::size_t count = 0;
    for (const char c : line) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return count;
}

// The line that brings `option` in: the option first (after the indent), then its meaning,
// on that line or, for a long option, the next.
bool explained(const std::vector<std::string> &lines, const std::string &option) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || start == 0 ||
            line.compare(start, option.size(), option) != 0) {
            continue;
        }
        const std::size_t meaning = line.find("  ", start + option.size());
        if (meaning != std::string::npos &&
            line.find_first_not_of(' ', meaning) != std::string::npos) {
            return true;
        }
        return i + 1 < lines.size() && lines[i + 1].find_first_not_of(' ') > start;
    }
    return false;
}

TEST(ConsoleHelp, EveryToolAnswersInSpanishWithinEightyColumns) {
    const tool_help tools[] = {
        {KYRASM_PATH, "Uso: kyrasm ", {"fuente", "imagen", "--map", "-h, --help", "--version"}},
        {KYRDIS_PATH, "Uso: kyrdis ", {"imagen", "listado", "-h, --help", "--version"}},
        {KYRSIM_PATH,
         "Uso: kyrsim ",
         {"--link", "--hz", "--sw N, --btn N", "--line-rate", "--trace", "-h, --help",
          "--version"}},
        {KYRRUN_PATH,
         "Uso: kyrrun ",
         {"PROGRAMA", "--data", "--sw N, --btn N", "--max-cycles", "--device", "--expect", "--json",
          "--trace", "--tests", "--junit", "--gradescope", "--csv", "--vcd", "-h, --help",
          "--version"}},
        {KYRDAP_PATH,
         "Uso: kyrdap ",
         {"program", "port", "data", "sw, btn", "stopOnEntry", "--help", "--version"}},
        {KYRLSP_PATH, "Uso: kyrlsp ", {"--stdio", "-h, --help", "--version"}},
    };
    // Words of the English texts these replaced; none is a Spanish word.
    const char *const english[] = {"Usage",  " the ",   " of ",     " and ",
                                   " with ", "default", "this text"};
    for (const tool_help &tool : tools) {
        SCOPED_TRACE(tool.program);
        const process_result help = run_process({tool.program, "--help"});
        EXPECT_EQ(help.exit_code, 0);
        EXPECT_EQ(help.out.rfind(tool.usage, 0), 0u) << help.out;
        std::vector<std::string> lines;
        std::istringstream text(help.out);
        for (std::string line; std::getline(text, line);) {
            EXPECT_LT(columns(line), 80u) << line;
            lines.push_back(line);
        }
        for (const char *word : english) {
            EXPECT_EQ(help.out.find(word), std::string::npos) << word;
        }
        for (const char *option : tool.options) {
            EXPECT_TRUE(explained(lines, option)) << option;
        }
    }
}

} // namespace
