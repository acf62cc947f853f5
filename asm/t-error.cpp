#include "asm/t-error.h"

#include "asm/scanner.h"

#include <cstdio>

int fatal_error = 0;
FILE *diagnostics = stderr;

namespace {

// Past this many a reader learns nothing more from them, and a window could not show them.
constexpr unsigned message_limit = 1000;
unsigned messages_this_run = 0;

// Whether the next message is shown; the first one past the limit says that the rest are not.
bool shown() {
    ++messages_this_run;
    if (messages_this_run == message_limit + 1) {
        std::fprintf(diagnostics, "too many messages: only the first %u are reported\n",
                     message_limit);
    }
    return messages_this_run <= message_limit;
}

} // namespace

void start_diagnostics() {
    messages_this_run = 0;
}

void yyerror(const char *message) {
    if (!shown()) {
        return;
    }
    std::fprintf(diagnostics, "Line %u: %s.\n", static_cast<unsigned>(yylineno), message);
}

void yyerror_wrong_token(unsigned line, const char *token, const char *message) {
    if (!shown()) {
        return;
    }
    std::fprintf(diagnostics, "Line %u token \"%s\": %s.\n", line, token, message);
}

void report_token_error(const char *token, const char *message, int code) {
    yyerror_wrong_token(static_cast<unsigned>(yylineno), token, message);
    fatal_error = code;
}
