// What the flex scanner shares with the rest of the assembler.
#pragma once

#include <cstdio>

extern int yylineno;
extern FILE *yyin;
int yylex();
void yyrestart(FILE *input);

// Name of the source being read, quoted when reading it fails.
extern const char *source_name;
