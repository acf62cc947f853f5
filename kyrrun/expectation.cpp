/*
 * Reads expectations such as R3=42 from text and later fetches the matching value from a finished
 * run. Parsing turns the name into a kind of source plus a position and checks the value against
 * that source's range. After that, value_in works from the kind and position alone and never looks
 * at the name again. Names and numbers are read without regard to case.
 */
#include "kyrrun/expectation.h"

#include <algorithm>
#include <cctype>

namespace {

// The meaning of `where` depends on `from`: an index into the state record, the index of the first
// of two bytes for the instruction register, or a bit mask for a flag. `largest` is the highest
// value that may be expected there.
struct named_place {
    const char *name;
    expectation::source from;
    unsigned where;
    unsigned largest;
};

// The names must stay in upper case, because the lookup compares them with an upper-cased name. R0
// + n relies on the eight registers lying side by side in the record.
const named_place places[] = {
    {"R0", expectation::source::record_byte, record_byte::R0 + 0, 255},
    {"R1", expectation::source::record_byte, record_byte::R0 + 1, 255},
    {"R2", expectation::source::record_byte, record_byte::R0 + 2, 255},
    {"R3", expectation::source::record_byte, record_byte::R0 + 3, 255},
    {"R4", expectation::source::record_byte, record_byte::R0 + 4, 255},
    {"R5", expectation::source::record_byte, record_byte::R0 + 5, 255},
    {"R6", expectation::source::record_byte, record_byte::R0 + 6, 255},
    {"R7", expectation::source::record_byte, record_byte::R0 + 7, 255},
    {"AC", expectation::source::record_byte, record_byte::AC, 255},
    {"PC", expectation::source::record_byte, record_byte::PC, 255},
    {"SP", expectation::source::record_byte, record_byte::SP, 255},
    {"MDR", expectation::source::record_byte, record_byte::MDR, 255},
    {"MAR", expectation::source::record_byte, record_byte::MAR, 255},
    {"SR", expectation::source::record_byte, record_byte::SR, 255},
    {"IR", expectation::source::instruction_register, record_byte::IR_HIGH, 0xFFFF},
    {"C", expectation::source::flag, flag::C, 1},
    {"Z", expectation::source::flag, flag::Z, 1},
    {"N", expectation::source::flag, flag::N, 1},
    {"V", expectation::source::flag, flag::V, 1},
};

std::optional<std::uint64_t> digits(const std::string &text, unsigned base) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        // The cast matters: std::tolower is undefined for a negative char other than EOF, which a
        // byte above 127 can be.
        const int lower = std::tolower(static_cast<unsigned char>(c));
        unsigned digit;
        if (lower >= '0' && lower <= '9') {
            digit = static_cast<unsigned>(lower - '0');
        } else if (lower >= 'a' && lower <= 'f') {
            digit = static_cast<unsigned>(lower - 'a' + 10);
        } else {
            return std::nullopt;
        }
        // The limit is tested before multiplying, so the sum cannot wrap. In base 10 with value
        // 1844674407370955161, a digit 5 gives exactly 2^64 - 1 and passes, while a digit 6 lowers
        // the quotient to ...160 and is refused.
        if (digit >= base || value > (UINT64_MAX - digit) / base) {
            return std::nullopt;
        }
        value = value * base + digit;
    }
    return value;
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

// A prefix with nothing after it falls through to decimal and fails there, as '$', 'x' and 'b' are
// no decimal digits. Signs and spaces fail the same way. "$0B1" is hexadecimal 177, since '$' is
// tested first.
std::optional<std::uint64_t> parse_value(const std::string &text) {
    if (text.size() > 1 && text[0] == '$') {
        return digits(text.substr(1), 16);
    }
    const std::string prefix = upper(text.substr(0, 2));
    if (text.size() > 2 && prefix == "0X") {
        return digits(text.substr(2), 16);
    }
    if (text.size() > 2 && prefix == "0B") {
        return digits(text.substr(2), 2);
    }
    return digits(text, 10);
}

std::optional<expectation> parse_expectation(const std::string &text, std::string &error,
                                             const std::string &label) {
    // The first '=' splits the text; a second one lands in the value, where it is refused as a
    // digit.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        error = label + " needs NAME=VALUE, not '" + text + "'";
        return std::nullopt;
    }
    expectation e;
    e.name = text.substr(0, equals);
    const std::string name = upper(e.name);
    unsigned largest = 255;
    const auto place = std::find_if(std::begin(places), std::end(places),
                                    [&](const named_place &p) { return name == p.name; });
    if (place != std::end(places)) {
        e.from = place->from;
        e.where = place->where;
        largest = place->largest;
    } else if (name.size() > 3 && name.compare(0, 2, "M[") == 0 && name.back() == ']') {
        const std::optional<std::uint64_t> address = parse_value(name.substr(2, name.size() - 3));
        if (!address || *address > 255) {
            error = label + ": no data memory cell '" + e.name + "' (M[$00] to M[$FF])";
            return std::nullopt;
        }
        e.from = expectation::source::memory;
        e.where = static_cast<unsigned>(*address);
    } else {
        error = label + ": unknown name '" + e.name +
                "' (R0-R7, PC, SP, SR, AC, IR, MDR, MAR, C, Z, N, V or M[ADDR])";
        return std::nullopt;
    }
    const std::string value_text = text.substr(equals + 1);
    const std::optional<std::uint64_t> value = parse_value(value_text);
    if (!value || *value > largest) {
        error = label + ": " + e.name + " takes a value from 0 to " + std::to_string(largest) +
                ", not '" + value_text + "'";
        return std::nullopt;
    }
    e.expected = static_cast<unsigned>(*value);
    return e;
}

unsigned value_in(const run_result &result, const expectation &e) {
    switch (e.from) {
    case expectation::source::record_byte:
        return result.record[e.where];
    case expectation::source::instruction_register:
        // The high byte comes first in the record: $12 followed by $34 gives $1234.
        return unsigned(result.record[e.where]) << 8 | result.record[e.where + 1];
    case expectation::source::flag:
        // Reduced to 0 or 1, whichever bit the mask selects, to compare with an expected value
        // that is at most 1.
        return (result.record[record_byte::SR] & e.where) != 0 ? 1 : 0;
    case expectation::source::memory:
        return result.data[e.where];
    }
    return 0;
}
