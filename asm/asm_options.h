// kyrasm's command line: [--map MAP] [source [image]], or a question for its help or version.
#pragma once

#include "console/tool_about.h"

#include <optional>
#include <string>

struct asm_options {
    about_request about;
    const char *map = nullptr;    // the address-to-line map, when asked for
    const char *source = nullptr; // null: standard input
    const char *image = nullptr;  // null: standard output
};

// The options, or nothing with `error` set to the line that says what is missing. Arguments
// beyond the image are ignored.
std::optional<asm_options> parse_asm_options(int argc, char **argv, std::string &error);

extern const char *const kyrasm_usage;
