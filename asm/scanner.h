// What the flex scanner shares with the rest of the assembler.
#pragma once

#include <cstddef>
#include <cstdio>

extern int yylineno;
extern FILE *yyin;
int yylex();
void yyrestart(FILE *input);
// Scans the given bytes from the next token on, up to end_text_scan.
void scan_text(const char *bytes, std::size_t length);
void end_text_scan();

// Name of the source being read, quoted when reading it fails.
extern const char *source_name;
