/*
 * Turns a finished run into checked expectations, an exit code, and a text or JSON report. The
 * checks come first: the exit code and both reports take the list made by check() and do not
 * evaluate an expectation again. The tables of special registers and flags are shared by the two
 * report forms, so an entry added there appears in both. A run that ended in an error is treated
 * apart throughout, since its expectations were not compared with anything.
 */
#include "kyrrun/report.h"

#include "kyrrun/json_text.h"
#include "kyrrun/plain_text.h"

#include <algorithm>
#include <cstdio>

namespace {

// Indexed by the numeric value of run_status, so the order here must follow the order of that
// enumeration.
const char *const status_names[] = {"stopped", "cycle-limit", "error"};

const char *status_name(run_status status) {
    return status_names[static_cast<int>(status)];
}

// The digits are a minimum width padded with zeros: hex(5) gives "$05" and hex(5, 4) gives
// "$0005". The buffer holds the "$", at most six digits and the end mark.
std::string hex(unsigned value, int digits = 2) {
    char text[8];
    std::snprintf(text, sizeof text, "$%0*X", digits, value);
    return text;
}

// Names of the state record's bytes shown after the general registers, in record order.
struct record_field {
    const char *text_name;
    const char *json_key;
    unsigned index;
};
const record_field special_registers[] = {
    {"PC", "pc", record_byte::PC},      {"SP", "sp", record_byte::SP},
    {"SR", "sr", record_byte::SR},      {"AC", "ac", record_byte::AC},
    {"IR", "ir", record_byte::IR_HIGH}, {"MDR", "mdr", record_byte::MDR},
    {"MAR", "mar", record_byte::MAR},
};
const std::pair<const char *, std::uint8_t> flag_bits[] = {
    {"C", flag::C}, {"Z", flag::Z}, {"N", flag::N}, {"V", flag::V}};

// IR is fetched through instructionRegister instead of as the single byte at its index; the other
// fields are one byte of the record each.
unsigned field_value(const run_result &result, const record_field &field) {
    if (field.index == record_byte::IR_HIGH) {
        return instructionRegister(result.record);
    }
    return result.record[field.index];
}

} // namespace

std::vector<checked_expectation> check(const run_result &result,
                                       const std::vector<expectation> &expectations) {
    std::vector<checked_expectation> checks;
    for (const expectation &e : expectations) {
        // After an error no value is looked up: got is 0 and ok is false, even for an expectation
        // of 0.
        const bool ran = result.status != run_status::error;
        const unsigned got = ran ? value_in(result, e) : 0;
        // The address of the caller's expectation is stored, not a copy, so the vector passed in
        // must outlive the checks and must not be resized meanwhile.
        checks.push_back({&e, got, ran && got == e.expected});
    }
    return checks;
}

// The tests run from the gravest outcome down, so a run that hit the cycle limit gives 2 even when
// an expectation failed as well. With no checks at all, a stopped run gives 0, because all_of
// holds for an empty range.
int exit_code(const run_result &result, const std::vector<checked_expectation> &checks) {
    if (result.status == run_status::error) {
        return result.error_code;
    }
    if (result.status == run_status::cycle_limit) {
        return 2;
    }
    const bool all_held = std::all_of(checks.begin(), checks.end(),
                                      [](const checked_expectation &c) { return c.ok; });
    return all_held ? 0 : 1;
}

std::string text_report(const std::string &program, const run_result &result,
                        const std::vector<checked_expectation> &checks) {
    // The name and the error message both pass through without_controls, so a line end inside
    // either cannot split the report's line.
    std::string out = without_controls(program) + ": " + status_name(result.status);
    if (result.status == run_status::error) {
        out += " (" + without_controls(result.message) + ")\n";
    } else {
        out += " after " + std::to_string(result.cycles) + " cycles, " +
               std::to_string(result.instructions) + " instructions\n ";
        for (unsigned r = 0; r < 8; ++r) {
            out += " R" + std::to_string(r) + "=" + hex(result.record[record_byte::R0 + r]);
        }
        out += "\n ";
        for (const record_field &field : special_registers) {
            out += std::string(" ") + field.text_name + "=" +
                   hex(field_value(result, field), field.index == 18 ? 4 : 2);
        }
        out += "\n  flags";
        for (const auto &[name, bit] : flag_bits) {
            out += std::string(" ") + name + "=" +
                   ((result.record[record_byte::SR] & bit) ? "1" : "0");
        }
        out += "\n  display $82=" + hex(result.data[0x82]) + " $83=" + hex(result.data[0x83]);
        out += "\n  memory";
        bool any = false;
        for (unsigned a = 0; a < data_memory_size; ++a) {
            // Cells holding zero are left out to keep the report short: a lone 5 at address 16
            // prints as "memory $10=$05", and a memory without such cells as "memory all zero".
            if (result.data[a] != 0) {
                out += " " + hex(a) + "=" + hex(result.data[a]);
                any = true;
            }
        }
        out += any ? "\n" : " all zero\n";
    }
    for (const checked_expectation &c : checks) {
        out += "  expect " + c.e->name + "=" + std::to_string(c.e->expected) + ": ";
        if (result.status == run_status::error) {
            out += "not checked\n";
        } else {
            out += (c.ok ? "ok" : "FAILED") + std::string(" (got ") + std::to_string(c.got) + ")\n";
        }
    }
    return out;
}

std::string json_report(const std::string &program, const run_result &result,
                        const std::vector<checked_expectation> &checks, const std::string &fields) {
    // The extra fields go in as they are, without escaping, so they must already be valid JSON
    // members starting with a comma.
    std::string out = "{\"program\":" + json_string(program) + fields + ",\"status\":\"" +
                      status_name(result.status) + "\"";
    if (result.status == run_status::error) {
        out += ",\"error\":" + json_string(result.message);
    }
    // Unlike the text form, this part is written after an error too, so a reader finds the same
    // keys in every object, with "error" added.
    out += ",\"cycles\":" + std::to_string(result.cycles) +
           ",\"instructions\":" + std::to_string(result.instructions) + ",\"registers\":{";
    for (unsigned r = 0; r < 8; ++r) {
        out += (r ? ",\"R" : "\"R") + std::to_string(r) +
               "\":" + std::to_string(result.record[record_byte::R0 + r]);
    }
    out += "}";
    for (const record_field &field : special_registers) {
        out += std::string(",\"") + field.json_key +
               "\":" + std::to_string(field_value(result, field));
    }
    out += ",\"flags\":{";
    bool first = true;
    for (const auto &[name, bit] : flag_bits) {
        out += std::string(first ? "\"" : ",\"") + name +
               "\":" + ((result.record[record_byte::SR] & bit) ? "1" : "0");
        first = false;
    }
    out += "},\"memory\":[";
    for (unsigned a = 0; a < data_memory_size; ++a) {
        // Every cell is written, zeros included, so that the position in the array is the address.
        out += (a ? "," : "") + std::to_string(result.data[a]);
    }
    out += "],\"display\":[" + std::to_string(result.data[0x82]) + "," +
           std::to_string(result.data[0x83]) + "],\"expect\":[";
    first = true;
    for (const checked_expectation &c : checks) {
        // A value that was not looked up is written as null, which keeps it apart from a real 0.
        out += std::string(first ? "" : ",") + "{\"name\":" + json_string(c.e->name) +
               ",\"expected\":" + std::to_string(c.e->expected) +
               ",\"got\":" + (result.status == run_status::error ? "null" : std::to_string(c.got)) +
               ",\"ok\":" + (c.ok ? "true" : "false") + "}";
        first = false;
    }
    // The line end closes the record, so objects written one after another form JSON Lines.
    return out + "]}\n";
}
