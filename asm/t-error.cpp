#include "asm/t-error.h"

#include "asm/scanner.h"

#include <cstdio>

int fatal_error = 0;
FILE *diagnostics = stderr;

void yyerror(const char *message) {
    std::fprintf(diagnostics, "Line %u: %s.\n", static_cast<unsigned>(yylineno), message);
}

void yyerror_wrong_token(unsigned line, const char *token, const char *message) {
    std::fprintf(diagnostics, "Line %u token \"%s\": %s.\n", line, token, message);
}

void report_token_error(const char *token, const char *message, int code) {
    yyerror_wrong_token(static_cast<unsigned>(yylineno), token, message);
    fatal_error = code;
}
