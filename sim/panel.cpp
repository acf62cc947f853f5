/*
 * Reads console lines into panel_command values and formats a processor's state as text.
 * parse_panel_line hands the arguments of sw and btn to parse_number and leaves the command
 * invalid when it cannot read the line. describe_state ends its line with what display_line gives.
 * Nothing here changes the processor or prints by itself.
 */
#include "sim/panel.h"

#include <cctype>
#include <cstdio>
#include <limits>
#include <sstream>

const char *const panel_help =
    "commands: sw N | btn N | state | quit   (N from 0 to 255: 12, $0C or 0x0C)";

// After the optional prefix only digits are accepted, with no sign or spaces. "$0C" and "0x0C"
// both give 12, and a leading zero alone does not change the base: "012" is twelve.
std::optional<unsigned> parse_number(const std::string &text) {
    int base = 10;
    std::size_t digits_from = 0;
    if (!text.empty() && text[0] == '$') {
        base = 16;
        digits_from = 1;
    } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        digits_from = 2;
    }
    // Catches the empty text and a prefix without digits, such as "$" or "0x".
    if (digits_from >= text.size()) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (std::size_t i = digits_from; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isxdigit(c) || (base == 10 && !std::isdigit(c))) {
            return std::nullopt;
        }
        const unsigned digit = std::isdigit(c) ? c - '0' : (std::tolower(c) - 'a' + 10u);
        // Any number that fits is read, so every limit a message names can be given.
        if (value > (std::numeric_limits<unsigned>::max() - digit) / static_cast<unsigned>(base)) {
            return std::nullopt;
        }
        // The check above comes before the multiplication because unsigned arithmetic would wrap
        // silently. With 32 bits, 4294967295 passes, as 429496729 is not above (max - 5) / 10;
        // ending in 6, it is refused.
        value = value * static_cast<unsigned>(base) + digit;
    }
    return value;
}

panel_command parse_panel_line(const std::string &line) {
    std::istringstream words(line);
    std::string verb, argument, extra;
    // The third word is read only to detect a surplus: `sw 1 2` is invalid. Missing words stay
    // empty, so a bare `sw` fails in parse_number.
    words >> verb >> argument >> extra;
    panel_command command;
    if (!extra.empty()) {
        return command;
    }
    if ((verb == "state" || verb == "quit") && argument.empty()) {
        command.what =
            verb == "state" ? panel_command::kind::show_state : panel_command::kind::quit;
        return command;
    }
    if (verb == "sw" || verb == "btn") {
        const std::optional<unsigned> value = parse_number(argument);
        if (value && *value <= 255) {
            command.what =
                verb == "sw" ? panel_command::kind::set_switches : panel_command::kind::set_buttons;
            command.value = static_cast<std::uint8_t>(*value);
        }
    }
    return command;
}

std::string describe_state(const processor &p) {
    // Indexed by the numeric value of unit_phase, so the order must follow that enumeration.
    static const char *const phases[] = {"WAIT", "FETCH", "EXECUTE"};
    char text[256];
    std::snprintf(text, sizeof text,
                  "R0=%02X R1=%02X R2=%02X R3=%02X R4=%02X R5=%02X R6=%02X R7=%02X "
                  "AC=%02X PC=%02X SP=%02X MDR=%02X MAR=%02X SR=%X IR=%04X step=%s",
                  p.r[0], p.r[1], p.r[2], p.r[3], p.r[4], p.r[5], p.r[6], p.r[7], p.ac, p.pc, p.sp,
                  p.mdr, p.mar, p.sr, p.ir, phases[static_cast<int>(p.phase)]);
    std::string line = text;
    // Steps count from 0 inside and from 1 in the text: step 0 shows as "EXECUTE 1".
    if (p.phase == unit_phase::execute) {
        line += " " + std::to_string(p.step + 1);
    }
    return line + " " + display_line(p);
}

std::string display_line(const processor &p) {
    char text[32];
    std::snprintf(text, sizeof text, "DISP $82=%02X $83=%02X", p.data[display_low_address],
                  p.data[display_high_address]);
    return text;
}
