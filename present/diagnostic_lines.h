// The source lines that the assembler's diagnostics name ("Line N: message." and
// "Line N token \"X\": message."), for marking them in a source view.
#pragma once

#include <string>
#include <vector>

struct DiagnosticLine {
    int line; // counted from 1
    std::string message;
};

// The line a diagnostic names, or 0 for one that names none ("fatal error: ...").
int diagnosticLineOf(const std::string &diagnostic);

// Every named line once, in order, with its diagnostics joined by new lines.
std::vector<DiagnosticLine> diagnosticLines(const std::string &diagnostics);
