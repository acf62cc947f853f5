/*
 * Writes a run as VCD text, driven by one table that gives each variable's name, width and place
 * in the state. A variable's position in that table is its identity: it yields the identifier
 * character, which the declarations and the value lines must share, and the slot that holds its
 * last written value. The header comes first, then the cycles from 0 upwards, since cycle 0 sets
 * the values that later cycles are compared with.
 */
#include "kyrrun/vcd.h"

#include <string>

namespace {

enum class from { record_byte, instruction_register, signal, phase, data_byte };

struct variable {
    const char *name;
    unsigned width;
    from source;
    SignalBit where; // the record byte or data address in `byte`; for a signal, its bit too
};

constexpr variable byte_of(const char *name, unsigned index) {
    return {name, 8, from::record_byte, {index, 0}};
}
constexpr variable signal(const char *name, SignalBit bit) {
    return {name, 1, from::signal, bit};
}

namespace cs = control_signal;
// After the clock, in the order a reader lists them: registers, buses, signals, phase, display.
const variable variables[] = {
    byte_of("R0", record_byte::R0),
    byte_of("R1", record_byte::R0 + 1),
    byte_of("R2", record_byte::R0 + 2),
    byte_of("R3", record_byte::R0 + 3),
    byte_of("R4", record_byte::R0 + 4),
    byte_of("R5", record_byte::R0 + 5),
    byte_of("R6", record_byte::R0 + 6),
    byte_of("R7", record_byte::R0 + 7),
    byte_of("PC", record_byte::PC),
    byte_of("SP", record_byte::SP),
    byte_of("AC", record_byte::AC),
    byte_of("SR", record_byte::SR),
    {"IR", 16, from::instruction_register, {record_byte::IR_HIGH, 0}},
    byte_of("MDR", record_byte::MDR),
    byte_of("MAR", record_byte::MAR),
    byte_of("ALU_A", record_byte::ALU_A),
    byte_of("ALU_B", record_byte::ALU_B),
    byte_of("BUS_C", record_byte::BUS_C),
    byte_of("ALU_OUT", record_byte::ALU_OUT),
    signal("Wreg", cs::Wreg),
    signal("Wmar", cs::Wmar),
    signal("IOmdr", cs::IOmdr),
    signal("Wmdr", cs::Wmdr),
    signal("Ipc", cs::Ipc),
    signal("Rpc", cs::Rpc),
    signal("Wpc", cs::Wpc),
    signal("Wir", cs::Wir),
    signal("inm", cs::inm),
    signal("Ws", cs::Ws),
    signal("Isp", cs::Isp),
    signal("Dsp", cs::Dsp),
    signal("Csp", cs::Csp),
    signal("Rsp", cs::Rsp),
    signal("Wmem", cs::Wmem),
    signal("Rmem", cs::Rmem),
    signal("Wac", cs::Wac),
    signal("Rac", cs::Rac),
    signal("OP3", cs::OP3),
    signal("OP2", cs::OP2),
    signal("OP1", cs::OP1),
    signal("OP0", cs::OP0),
    {"phase", 2, from::phase, {0, 0}},
    {"DISPLAY_LOW", 8, from::data_byte, {display_low_address, 0}},
    {"DISPLAY_HIGH", 8, from::data_byte, {display_high_address, 0}},
};
constexpr char clock_id = '!';

// One printable character each, after the clock's.
char id_of(std::size_t index) {
    // Index 0 gives '"' and index 43 gives 'M'. VCD identifiers end at '~', so this scheme has
    // room for 93 variables besides the clock.
    return static_cast<char>(clock_id + 1 + index);
}

unsigned value_of(const variable &v, const DataMemoryImage &data, const StateRecord &record) {
    switch (v.source) {
    case from::record_byte:
        return record[v.where.byte];
    case from::instruction_register:
        return instructionRegister(record);
    case from::signal:
        return v.where.in(record);
    case from::phase:
        return static_cast<unsigned>(phaseOf(record));
    case from::data_byte:
        return data[v.where.byte];
    }
    return 0;
}

// "b1011 X" for a bus (no leading zeros: VCD extends with zeros), "1X" for a wire.
void put_value(FILE *out, const variable &v, unsigned value, char id) {
    // The longest line is IR's: 'b', 16 digits, a space, the identifier and the newline, 20
    // characters. A variable wider than 20 bits would not fit.
    char text[24];
    char *at = text;
    if (v.width == 1) {
        *at++ = value != 0 ? '1' : '0';
    } else {
        *at++ = 'b';
        // Stopping at bit 0 keeps one digit for zero, written "b0". For 5 in 8 bits, `top` falls
        // from 7 to 2 and the digits are "101".
        int top = static_cast<int>(v.width) - 1;
        while (top > 0 && ((value >> top) & 1u) == 0) {
            --top;
        }
        for (int bit = top; bit >= 0; --bit) {
            *at++ = ((value >> bit) & 1u) != 0 ? '1' : '0';
        }
        *at++ = ' ';
    }
    *at++ = id;
    *at++ = '\n';
    // The text has no terminating NUL, so its length is passed.
    std::fwrite(text, 1, static_cast<std::size_t>(at - text), out);
}

} // namespace

// variable_count is private to the class, so the number is repeated here. A row added or removed
// changes both, or the loops below would miss rows or run past the table.
static_assert(sizeof variables / sizeof variables[0] == 44, "the writer keeps one value each");

vcd_writer::vcd_writer(FILE *out) : out(out) {}

void vcd_writer::header() {
    // The clock is an event, which has no level: one "1!" marks an edge and nothing has to bring
    // it back down. The '!' in this text must stay equal to clock_id.
    std::fputs("$version kyrrun " KYR_VERSION
               " $end\n$timescale 1 us $end\n$scope module kyr $end\n"
               "$var event 1 ! clock $end\n",
               out);
    for (std::size_t i = 0; i < variable_count; ++i) {
        const variable &v = variables[i];
        const std::string range =
            v.width > 1 ? " [" + std::to_string(v.width - 1) + ":0]" : std::string();
        std::fprintf(out, "$var wire %u %c %s%s $end\n", v.width, id_of(i), v.name, range.c_str());
    }
    std::fputs("$upscope $end\n$enddefinitions $end\n", out);
}

void vcd_writer::cycle(std::uint64_t cycle, const DataMemoryImage &data,
                       const StateRecord &record) {
    std::fprintf(out, "#%llu\n", static_cast<unsigned long long>(cycle));
    // No edge has happened at time 0, so the clock is left out there and the initial values go in
    // a $dumpvars block instead.
    if (cycle == 0) {
        std::fputs("$dumpvars\n", out);
    } else {
        std::fputs("1!\n", out);
    }
    for (std::size_t i = 0; i < variable_count; ++i) {
        const unsigned value = value_of(variables[i], data, record);
        // `last` starts as zeros that were not written out. Without the test for cycle 0, a
        // register that begins at 0 would have no value in the file until it changed.
        if (cycle == 0 || value != last[i]) {
            put_value(out, variables[i], value, id_of(i));
            last[i] = value;
        }
    }
    if (cycle == 0) {
        std::fputs("$end\n", out);
    }
}
