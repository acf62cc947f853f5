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
