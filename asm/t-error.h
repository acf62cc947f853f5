// The assembler's two diagnostic forms and the code of the last error found.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Where the diagnostics go: standard error, unless a front end that shows them itself (the web
// page) sets another stream for its run.
extern FILE *diagnostics;

// One diagnostic as a front end that marks it in the source needs it: its text, and where the
// parser stood when it found the fault (a syntax error found at a line's end names the next line).
struct collected_diagnostic {
    std::string text;    // the line kyrasm writes, newline included
    unsigned found_line; // the line whose token, or whose end, the fault was found at
    bool at_line_end;    // found at the newline or the end of input that closes found_line
};
// When set, the diagnostics are collected here instead of written to `diagnostics`.
extern std::vector<collected_diagnostic> *diagnostic_collector;

// Code of the last error found; 0 while the source is clean. It becomes the exit code.
extern int fatal_error;

// A new run: its messages are counted from none. After the first 1,000 one line says that the
// rest are not reported; the error codes are kept all the same.
void start_diagnostics();
// Plain form, quoting the scanner's current line.
void yyerror(const char *message);
// Token form, quoting the given line and the token's text as written.
void yyerror_wrong_token(unsigned line, const char *token, const char *message);
// Reports an error in token form on the current line and records its code.
void report_token_error(const char *token, const char *message, int code);
