// The source lines that the assembler's diagnostics name ("Line N: message." and
// "Line N token \"X\": message."), for marking them in a source view; and how many of the
// diagnostics a message box and a list show, so that a source full of errors cannot fill the
// screen or hold the window.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr std::size_t boxedDiagnosticsMost = 20;
constexpr std::size_t listedDiagnosticsMost = 1000;

struct DiagnosticLine {
    int line; // counted from 1
    std::string message;
};

// The line a diagnostic names, or 0 for one that names none ("fatal error: ...").
int diagnosticLineOf(const std::string &diagnostic);

// Every named line once, in order, with its diagnostics joined by new lines.
std::vector<DiagnosticLine> diagnosticLines(const std::string &diagnostics);

// The diagnostics' lines, without their line ends and with the blank ones left out.
std::vector<std::string> diagnosticItems(const std::string &diagnostics);
// The diagnostics as a message box gives them: as they are, or the first 20 lines and
// "… y N más: véalos en «Diagnósticos»".
std::string boxedDiagnostics(const std::string &diagnostics);
// The rows of the diagnostics window: every line, or the first 1,000 and a row that says how
// many there are.
std::vector<std::string> listedDiagnostics(const std::string &diagnostics);
