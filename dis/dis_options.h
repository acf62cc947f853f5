// kyrdis's command line: [image [listing]], or a question for its help or version.
#pragma once

#include "console/tool_about.h"

struct dis_options {
    about_request about;
    const char *image = nullptr;   // null: standard input
    const char *listing = nullptr; // null: standard output
};

// Arguments beyond the listing are ignored.
dis_options parse_dis_options(int argc, char **argv);

extern const char *const kyrdis_usage;
