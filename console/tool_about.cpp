/*
 * Recognises the help and version options and answers them. read_about_argument only marks the
 * request, so a caller can read its arguments first and then let answer_about print once and set
 * the exit code.
 */
#include "console/tool_about.h"

#include <cstdio>
#include <cstring>

namespace {
// As a report that did not reach its reader.
constexpr int text_not_written = 74;
} // namespace

bool read_about_argument(const char *argument, about_request &request) {
    if (std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0) {
        request.help = true;
        return true;
    }
    if (std::strcmp(argument, "--version") == 0) {
        request.version = true;
        return true;
    }
    return false;
}

bool answer_about(const about_request &request, const char *tool, const char *usage, int &code) {
    if (!request.help && !request.version) {
        return false;
    }
    const bool written = request.help ? std::fputs(usage, stdout) >= 0
                                      : std::printf("%s %s\n", tool, KYR_VERSION) >= 0;
    // The flush matters: a short text may still sit in the buffer, where a full disk does not
    // show.
    code = written && std::fflush(stdout) == 0 ? 0 : text_not_written;
    return true;
}
