#include "asm/t-error.h"

#include "asm/scanner.h"

#include <cstdio>

int fatal_error = 0;
FILE *diagnostics = stderr;
std::vector<collected_diagnostic> *diagnostic_collector = nullptr;

// The parser's look-ahead token: the newline or the end of input (0) when the fault was found
// at a line's end.
extern int yychar;

void yyerror(const char *message) {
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
