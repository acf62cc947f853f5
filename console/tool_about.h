// What every console tool answers to --help and --version, in one form for all.
#pragma once

// What -h, --help and --version ask of a tool.
struct about_request {
    bool help = false;
    bool version = false;
};

// Whether the argument asks for the help or the version; it sets that in `request`.
bool read_about_argument(const char *argument, about_request &request);

// Writes the usage (help wins) or "TOOL VERSION" on standard output. True when either was
// asked: the tool ends then, with 0 when the text went out and 74 when it did not.
bool answer_about(const about_request &request, const char *tool, const char *usage, int &code);
