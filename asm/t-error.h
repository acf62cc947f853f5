// The assembler's two diagnostic forms and the code of the last error found.
#pragma once

#include <cstdio>

// Where the diagnostics go: standard error, unless a front end that shows them itself (the web
// page) sets another stream for its run.
extern FILE *diagnostics;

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
