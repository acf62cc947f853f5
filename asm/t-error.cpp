#include "asm/t-error.h"

#include "asm/scanner.h"

#include <cstdio>

int fatal_error = 0;
FILE *diagnostics = stderr;
std::vector<collected_diagnostic> *diagnostic_collector = nullptr;

// The parser's look-ahead token: the newline or the end of input (0) when the fault was found
// at a line's end.
extern int yychar;

namespace {

// Past this many a reader learns nothing more from them, and a window could not show them.
constexpr unsigned message_limit = 1000;
unsigned messages_this_run = 0;

// Whether the next message is shown; the first one past the limit says that the rest are not.
bool shown() {
    ++messages_this_run;
    if (messages_this_run == message_limit + 1) {
        const std::string text = "too many messages: only the first " +
                                 std::to_string(message_limit) + " are reported\n";
        if (diagnostic_collector == nullptr) {
            std::fputs(text.c_str(), diagnostics);
        } else {
            // It names no line: the last shown message's stands for it.
            const unsigned line =
                diagnostic_collector->empty() ? 1 : diagnostic_collector->back().found_line;
            diagnostic_collector->push_back({text, line, false});
        }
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
    const unsigned line = static_cast<unsigned>(yylineno);
    if (diagnostic_collector == nullptr) {
        std::fprintf(diagnostics, "Line %u: %s.\n", line, message);
        return;
    }
    collected_diagnostic entry{"Line " + std::to_string(line) + ": " + message + ".\n", line,
                               false};
    if (yychar == '\n' && line > 1) {
        entry.found_line = line - 1;
        entry.at_line_end = true;
    } else if (yychar == 0) {
        entry.at_line_end = true;
    }
    diagnostic_collector->push_back(std::move(entry));
}

void yyerror_wrong_token(unsigned line, const char *token, const char *message) {
    if (!shown()) {
        return;
    }
    if (diagnostic_collector == nullptr) {
        std::fprintf(diagnostics, "Line %u token \"%s\": %s.\n", line, token, message);
        return;
    }
    diagnostic_collector->push_back(
        {"Line " + std::to_string(line) + " token \"" + token + "\": " + message + ".\n", line,
         false});
}

void report_token_error(const char *token, const char *message, int code) {
    yyerror_wrong_token(static_cast<unsigned>(yylineno), token, message);
    fatal_error = code;
}
