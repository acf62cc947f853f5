/*
 * Describes each variable of the waveform in one table and writes a run as VCD text from it. The
 * writer expects header once, then cycle for each state in rising time, and it remembers the last
 * values so that only changes are written. Text gathers in `held`: with a file it goes out in
 * blocks and the caller must end with flush, without one it stays there for text(). vcd_text runs
 * the same writer over cycles already in memory.
 */
#include "present/waveform.h"

#include <cstring>

namespace {

// The bit number is left at 0, since wave_value reads the whole byte for this source.
constexpr wave_variable byte_of(const char *name, unsigned index) {
    return {name, 8, wave_source::record_byte, {index, 0}};
}
constexpr wave_variable signal(const char *name, SignalBit bit) {
    return {name, 1, wave_source::signal, bit};
}

constexpr char clock_id = '!';

// One printable character each, after the clock's.
char id_of(std::size_t index) {
    // Index 0 gives the character after "!", and the last index, 43, gives 33 + 1 + 43 = 77, "M",
    // so each identifier stays a single printable character.
    return static_cast<char>(clock_id + 1 + index);
}

// Blocks of this size go out to the file.
constexpr std::size_t block = 1 << 16;

} // namespace

namespace cs = control_signal;
// An entry's position fixes its identifier in the VCD and its slot in the writer's `last`. Names
// must be unique, as wave_variable_named stops at the first match, and the timing rows are found
// by these spellings.
const std::array<wave_variable, wave_variable_count> wave_variables = {{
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
    {"IR", 16, wave_source::instruction_register, {record_byte::IR_HIGH, 0}},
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
    {"phase", 2, wave_source::phase, {0, 0}},
    {"DISPLAY_LOW", 8, wave_source::data_byte, {display_low_address, 0}},
    {"DISPLAY_HIGH", 8, wave_source::data_byte, {display_high_address, 0}},
}};

std::size_t wave_variable_named(const std::string &name) {
    for (std::size_t i = 0; i < wave_variable_count; ++i) {
        if (name == wave_variables[i].name) {
            return i;
        }
    }
    return wave_variable_count;
}

unsigned wave_value(const wave_variable &v, const DataMemoryImage &data,
                    const StateRecord &record) {
    // `where` is read according to the source: as a byte of the record, as a bit in it, or as an
    // address in the data memory. The instruction register and the phase are worked out from the
    // record without it.
    switch (v.source) {
    case wave_source::record_byte:
        return record[v.where.byte];
    case wave_source::instruction_register:
        return instructionRegister(record);
    case wave_source::signal:
        return v.where.in(record);
    case wave_source::phase:
        return static_cast<unsigned>(phaseOf(record));
    case wave_source::data_byte:
        return data[v.where.byte];
    }
    return 0;
}

vcd_writer::vcd_writer(const char *program, FILE *out) : program(program), out(out) {
    // A block is sent only after the text that fills it has been appended, so `held` can pass one
    // block by the size of that text. Twice the block leaves room for this without growing the
    // string.
    held.reserve(out != nullptr ? 2 * block : 0);
}

void vcd_writer::put(const char *text, std::size_t size) {
    held.append(text, size);
    if (out != nullptr && held.size() >= block) {
        flush();
    }
}

bool vcd_writer::flush() {
    // Without a file nothing is cleared, so text() returns the whole VCD; with one it returns only
    // what has not gone out yet.
    if (out == nullptr) {
        return true;
    }
    const bool written = std::fwrite(held.data(), 1, held.size(), out) == held.size();
    held.clear();
    return written;
}

void vcd_writer::header() {
    // The "!" of the clock is written out here and again in cycle, so both must agree with
    // clock_id.
    std::string text = std::string("$version ") + program +
                       " " KYR_VERSION " $end\n$timescale 1 us $end\n$scope module kyr $end\n"
                       "$var event 1 ! clock $end\n";
    for (std::size_t i = 0; i < wave_variable_count; ++i) {
        const wave_variable &v = wave_variables[i];
        text += "$var wire " + std::to_string(v.width) + " " + id_of(i) + " " + v.name;
        // A wire has no range after its name; a bus of 8 bits gets "[7:0]".
        if (v.width > 1) {
            text += " [" + std::to_string(v.width - 1) + ":0]";
        }
        text += " $end\n";
    }
    text += "$upscope $end\n$enddefinitions $end\n";
    put(text.data(), text.size());
}

void vcd_writer::cycle(std::uint64_t cycle, const DataMemoryImage &data,
                       const StateRecord &record) {
    // Every variable changes at most once a cycle: a line each, "b1011 X" for a bus (no
    // leading zeros: VCD extends with zeros), "1X" for a wire.
    char text[64 + wave_variable_count * 20];
    // The buffer has room for the worst case. The head takes at most 32 characters ("#", 20
    // digits, a line end and the "$dumpvars" line) and the closing "$end" 5 more, within the 64.
    // The widest entry, a 16-bit bus, takes "b", 16 digits, a blank, its identifier and a line
    // end: 20. The first call opens the block of starting values where later ones write the
    // clock's event.
    char *at = text + std::snprintf(text, 64, "#%llu\n%s", static_cast<unsigned long long>(cycle),
                                    first ? "$dumpvars\n" : "1!\n");
    for (std::size_t i = 0; i < wave_variable_count; ++i) {
        const wave_variable &v = wave_variables[i];
        const unsigned value = wave_value(v, data, record);
        // `last` starts as zeros, so without the test of `first` a variable that begins at 0 would
        // be missing from the starting values.
        if (!first && value == last[i]) {
            continue;
        }
        last[i] = value;
        if (v.width == 1) {
            *at++ = value != 0 ? '1' : '0';
        } else {
            *at++ = 'b';
            int top = static_cast<int>(v.width) - 1;
            // Stops at bit 0 so that a value of 0 still gets one digit, "b0". For 5 on 8 bits
            // `top` falls from 7 to 2 and "b101" is written.
            while (top > 0 && ((value >> top) & 1u) == 0) {
                --top;
            }
            for (int bit = top; bit >= 0; --bit) {
                *at++ = ((value >> bit) & 1u) != 0 ? '1' : '0';
            }
            *at++ = ' ';
        }
        *at++ = id_of(i);
        *at++ = '\n';
    }
    // Closes the block that the head opened with "$dumpvars"; from the next call on only changes
    // are written.
    if (first) {
        std::memcpy(at, "$end\n", 5);
        at += 5;
        first = false;
    }
    put(text, static_cast<std::size_t>(at - text));
}

std::string vcd_text(const std::vector<wave_cycle> &cycles, const char *program) {
    // With no file given the text stays in the writer, so no flush is needed before it is
    // returned.
    vcd_writer writer(program);
    writer.header();
    for (const wave_cycle &c : cycles) {
        writer.cycle(c.cycle, c.data, c.record);
    }
    return writer.text();
}
