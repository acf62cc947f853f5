/*
 * Turns the map text into a table from address to source line and searches that table for the way
 * back. Parsing is all or nothing: the text is split into lines, each is checked by itself and
 * then against the count so far, and one bad entry discards the map. The functions at the end work
 * on plain text or a raw image and need no map.
 */
#include "present/source_map.h"

#include <cctype>
#include <sstream>

namespace {

// Lower case letters give -1 too, so an entry such as "0a 5" is refused.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "AA L": the address and the line, or nothing.
std::optional<std::pair<unsigned, int>> parseEntry(const std::string &entry) {
    // Nine digits reach 999999999 at most, which a 32-bit int still holds, so the sum below cannot
    // overflow.
    constexpr std::size_t maxLineDigits = 9;
    if (entry.size() < 4 || entry.size() > 3 + maxLineDigits || entry[2] != ' ') {
        return std::nullopt;
    }
    const int high = hexDigit(entry[0]), low = hexDigit(entry[1]);
    if (high < 0 || low < 0) {
        return std::nullopt;
    }
    int line = 0;
    for (std::size_t i = 3; i < entry.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(entry[i]))) {
            return std::nullopt;
        }
        line = line * 10 + (entry[i] - '0');
    }
    if (line == 0) {
        return std::nullopt;
    }
    return std::make_pair(unsigned(high * 16 + low), line);
}

} // namespace

std::optional<SourceMap> SourceMap::parse(const std::string &text) {
    SourceMap map;
    for (const std::string &entry : splitLines(text)) {
        const auto parsed = parseEntry(entry);
        // kyrasm writes the addresses in order from 0, one each.
        if (!parsed || parsed->first != map.length) {
            return std::nullopt;
        }
        // The address equals the count so far and has two digits, so it is at most 255: a 257th
        // entry fails the check above and never reaches the table.
        map.lines[parsed->first] = parsed->second;
        ++map.length;
    }
    return map;
}

int SourceMap::addressOf(int line) const {
    // When several words came from one line, the lowest address wins.
    for (unsigned address = 0; address < length; ++address) {
        if (lines[address] == line) {
            return static_cast<int>(address);
        }
    }
    return -1;
}

std::vector<std::string> splitLines(const std::string &text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        result.push_back(line);
    }
    return result;
}

std::string expandTabs(const std::string &line, std::size_t width) {
    std::string result;
    for (char c : line) {
        if (c == '\t') {
            // The column is the length so far: with a width of 8, a tab after "ab" adds 6 blanks
            // and one at column 8 adds 8. `width` must not be 0, being the divisor.
            result.append(width - result.size() % width, ' ');
        } else {
            result += c;
        }
    }
    return result;
}

unsigned imageProgramLength(const std::array<std::uint8_t, 512> &image) {
    unsigned length = 0;
    // Goes through all 256 words, since zero words may stand inside a program: with only words 0
    // and 5 not zero, the length is 6.
    for (unsigned word = 0; word < 256; ++word) {
        if (image[2 * word] != 0 || image[2 * word + 1] != 0) {
            length = word + 1;
        }
    }
    return length;
}
