/*
 * Splits the diagnostics text into lines for two uses: marks in a source view, keyed by the line
 * number that a diagnostic starts with, and rows for display, cut to a fixed maximum. The display
 * functions share one splitter that drops blank lines, so the counts in their closing rows are of
 * non-blank lines.
 */
#include "present/diagnostic_lines.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

namespace {
const std::string linePrefix = "Line ";
constexpr int largestLine = 1'000'000'000;
} // namespace

int diagnosticLineOf(const std::string &diagnostic) {
    if (diagnostic.compare(0, linePrefix.size(), linePrefix) != 0) {
        return 0;
    }
    long line = 0;
    std::size_t at = linePrefix.size();
    for (; at < diagnostic.size() && std::isdigit(static_cast<unsigned char>(diagnostic[at]));
         ++at) {
        line = line * 10 + (diagnostic[at] - '0');
        // 1'000'000'000 itself passes and anything above gives 0, so the result fits the int it is
        // cast to.
        if (line > largestLine) {
            return 0;
        }
    }
    const bool named = at > linePrefix.size() && at < diagnostic.size() &&
                       (diagnostic[at] == ':' || diagnostic[at] == ' ');
    return named && line > 0 ? static_cast<int>(line) : 0;
}

std::vector<DiagnosticLine> diagnosticLines(const std::string &diagnostics) {
    std::map<int, std::string> byLine;
    std::istringstream lines(diagnostics);
    std::string text;
    while (std::getline(lines, text)) {
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        if (const int line = diagnosticLineOf(text)) {
            std::string &message = byLine[line];
            message += (message.empty() ? "" : "\n") + text;
        }
    }
    std::vector<DiagnosticLine> named;
    for (auto &[line, message] : byLine) {
        named.push_back({line, std::move(message)});
    }
    return named;
}

std::vector<std::string> diagnosticItems(const std::string &diagnostics) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < diagnostics.size()) {
        std::size_t end = diagnostics.find('\n', start);
        if (end == std::string::npos) {
            end = diagnostics.size();
        }
        std::string line = diagnostics.substr(start, end - start);
        // On a line of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // line is erased.
        line.erase(line.find_last_not_of(" \t\r\v\f") + 1);
        if (!line.empty()) {
            items.push_back(std::move(line));
        }
        start = end + 1;
    }
    return items;
}

std::string boxedDiagnostics(const std::string &diagnostics) {
    const std::vector<std::string> items = diagnosticItems(diagnostics);
    // A short text goes back untouched, blank lines and line ends included.
    if (items.size() <= boxedDiagnosticsMost) {
        return diagnostics;
    }
    std::string text;
    for (std::size_t i = 0; i < boxedDiagnosticsMost; ++i) {
        text += items[i] + "\n";
    }
    return text + "… y " + std::to_string(items.size() - boxedDiagnosticsMost) +
           " más: véalos en «Diagnósticos»\n";
}

std::vector<std::string> listedDiagnostics(const std::string &diagnostics) {
    std::vector<std::string> items = diagnosticItems(diagnostics);
    if (items.size() > listedDiagnosticsMost) {
        // Taken before the resize loses it: 1005 items give 1000 rows and one that says 5 more.
        const std::size_t total = items.size();
        items.resize(listedDiagnosticsMost);
        items.push_back("… y " + std::to_string(total - listedDiagnosticsMost) +
                        " más: " + std::to_string(total) + " diagnósticos en total");
    }
    return items;
}
