#include "debugger/app/split_characters.h"

#include "debugger/app/utf8_repair.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// The warning's form, as kyrasm writes it: "Line N token \"X\": unexpected character was
// ignored.", each line ending in "\n" ("\r\n" on Windows).
const std::string linePrefix = "Line ";
const std::string tokenStart = " token \"";
const std::string warningEnd = "\": unexpected character was ignored.";

struct ByteWarning {
    std::string line; // the line number as written
    char byte;
    std::string lineEnd;
};

// The warning about a single byte above ASCII that `text` (one line, line end included) holds,
// if it is one.
bool readByteWarning(const std::string &text, ByteWarning &warning) {
    if (text.compare(0, linePrefix.size(), linePrefix) != 0) {
        return false;
    }
    const std::size_t at = linePrefix.size();
    const std::size_t digits = text.find_first_not_of("0123456789", at);
    if (digits == at || digits == std::string::npos ||
        text.compare(digits, tokenStart.size(), tokenStart) != 0) {
        return false;
    }
    const std::size_t byteAt = digits + tokenStart.size();
    if (byteAt >= text.size() || static_cast<unsigned char>(text[byteAt]) < 0x80 ||
        text.compare(byteAt + 1, warningEnd.size(), warningEnd) != 0) {
        return false;
    }
    const std::string rest = text.substr(byteAt + 1 + warningEnd.size());
    if (rest != "\n" && rest != "\r\n" && !rest.empty()) {
        return false;
    }
    warning = {text.substr(at, digits - at), text[byteAt], rest};
    return true;
}

std::string warningText(const ByteWarning &first, const std::string &token) {
    return linePrefix + first.line + tokenStart + token + warningEnd + first.lineEnd;
}

// Length of the UTF-8 character of two to four bytes that starts at `at`, or 0. A sequence is
// one character when repairing it changes nothing.
std::size_t characterAt(const std::vector<ByteWarning> &run, std::size_t at) {
    std::string bytes;
    for (std::size_t length = 1; length <= 4 && at + length <= run.size(); ++length) {
        bytes += run[at + length - 1].byte;
        if (length > 1 && repairUtf8(bytes) == bytes) {
            return length;
        }
    }
    return 0;
}

void flush(std::vector<ByteWarning> &run, std::string &out) {
    std::size_t at = 0;
    while (at < run.size()) {
        const std::size_t length = std::max<std::size_t>(characterAt(run, at), 1);
        std::string token;
        for (std::size_t i = at; i < at + length; ++i) {
            token += run[i].byte;
        }
        out += warningText(run[at], token);
        at += length;
    }
    run.clear();
}

} // namespace

std::string joinSplitCharacters(const std::string &diagnostics) {
    std::string out;
    std::vector<ByteWarning> run; // consecutive byte warnings of one source line
    std::size_t start = 0;
    while (start < diagnostics.size()) {
        const std::size_t newline = diagnostics.find('\n', start);
        const std::size_t end = newline == std::string::npos ? diagnostics.size() : newline + 1;
        const std::string text = diagnostics.substr(start, end - start);
        start = end;
        ByteWarning warning;
        if (!readByteWarning(text, warning)) {
            flush(run, out);
            out += text;
            continue;
        }
        if (!run.empty() && run.back().line != warning.line) {
            flush(run, out);
        }
        run.push_back(warning);
    }
    flush(run, out);
    return out;
}
