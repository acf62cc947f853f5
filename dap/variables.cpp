/*
 * Turns one machine state into the tree of variables a debug client browses, as JSON. scopes()
 * hands out a reference number for each top-level group, and variables() takes such a number back
 * and lists what is under it. Data memory has one level more: its children are 16 pages with
 * references of their own, 100 to 115, and each page lists 16 cells. cellOfVariable() goes the
 * other way, from a page's cell name to its address. The row tables drive both the lists and most
 * of the counts announced for them, so the two must agree.
 */
#include "dap/variables.h"

#include "present/byte_text.h"
#include "present/micro_operation.h"

using nlohmann::json;

namespace {

// `byte` is the row's index into the state record. The IR_HIGH entry also marks the one row that
// variables() builds from two bytes.
const struct {
    const char *name;
    unsigned byte;
} registerRows[] = {
    {"R0", record_byte::R0},           {"R1", record_byte::R0 + 1},   {"R2", record_byte::R0 + 2},
    {"R3", record_byte::R0 + 3},       {"R4", record_byte::R0 + 4},   {"R5", record_byte::R0 + 5},
    {"R6", record_byte::R0 + 6},       {"R7", record_byte::R0 + 7},   {"PC", record_byte::PC},
    {"SP", record_byte::SP},           {"AC", record_byte::AC},       {"SR", record_byte::SR},
    {"IR", record_byte::IR_HIGH},      {"MDR", record_byte::MDR},     {"MAR", record_byte::MAR},
    {"ALU_A", record_byte::ALU_A},     {"ALU_B", record_byte::ALU_B}, {"BUS_C", record_byte::BUS_C},
    {"ALU_OUT", record_byte::ALU_OUT},
};

// Each mask picks one bit of the SR byte. scopes() announces these rows with a literal 4, which
// has to change with the table.
const struct {
    const char *name;
    std::uint8_t mask;
} flagRows[] = {{"V", flag::V}, {"N", flag::N}, {"Z", flag::Z}, {"C", flag::C}};

// The signals in the order and the words of the window's "Señales de Control".
const struct {
    const char *name;
    SignalBit bit;
} signalRows[] = {
    {"Wreg", control_signal::Wreg},      {"Wmar", control_signal::Wmar},
    {"I/O* mdr", control_signal::IOmdr}, {"Wmdr", control_signal::Wmdr},
    {"Wir", control_signal::Wir},        {"inm", control_signal::inm},
    {"Ipc", control_signal::Ipc},        {"Rpc", control_signal::Rpc},
    {"Wpc", control_signal::Wpc},        {"Ws", control_signal::Ws},
    {"Wmem", control_signal::Wmem},      {"Rmem", control_signal::Rmem},
    {"Isp", control_signal::Isp},        {"Dsp", control_signal::Dsp},
    {"Csp", control_signal::Csp},        {"Rsp", control_signal::Rsp},
    {"Wac", control_signal::Wac},        {"Rac", control_signal::Rac},
    {"OP_3", control_signal::OP3},       {"OP_2", control_signal::OP2},
    {"OP_1", control_signal::OP1},       {"OP_0", control_signal::OP0},
};

// A reference of 0 tells the client that the variable has no children to expand.
json variable(const std::string &name, const std::string &value, int reference = 0) {
    return {{"name", name}, {"value", value}, {"variablesReference", reference}};
}

// The 16-bit cast keeps addresses from 128 up positive, so 143 gives "$8F".
std::string cellName(unsigned address) {
    return "$" + formatHexByte(static_cast<std::int16_t>(address));
}

const char *phaseName(unit_phase phase) {
    switch (phase) {
    case unit_phase::wait:
        return "WAIT";
    case unit_phase::fetch:
        return "FETCH";
    case unit_phase::execute:
        return "EJECUCIÓN";
    }
    // Reached only when the value is none of the three phases; the row then shows an empty text.
    return "";
}

} // namespace

std::string byteValue(std::uint8_t value) {
    return "$" + formatHexByte(value) + " (" + std::to_string(value) + ")";
}

json scopes() {
    // Counts of zero are left out, so a scope announces only the kind of children it has.
    const auto scope = [](const char *name, int reference, int named, int indexed) {
        json s = {{"name", name}, {"variablesReference", reference}, {"expensive", false}};
        if (named > 0) {
            s["namedVariables"] = named;
        }
        if (indexed > 0) {
            s["indexedVariables"] = indexed;
        }
        return s;
    };
    // These counts must match what variables() returns: the control unit adds 2 to its signals for
    // the phase and the micro-instruction, 22 + 2 = 24.
    return json::array({
        scope("Registros", scope_ref::registers, int(std::size(registerRows)), 0),
        scope("Banderas", scope_ref::flags, 4, 0),
        scope("Unidad de control", scope_ref::controlUnit, int(std::size(signalRows)) + 2, 0),
        scope("Memoria de datos", scope_ref::dataMemory, 0, scope_ref::pages),
        scope("E/S", scope_ref::io, 3, 0),
    });
}

// `start` and `count` matter only for data memory and its pages; the other scopes return their
// full list whatever is asked.
std::optional<json> variables(int reference, const StateRecord &record, const DataMemoryImage &data,
                              std::uint8_t switches, std::uint8_t buttons, int start, int count) {
    json list = json::array();
    switch (reference) {
    case scope_ref::registers:
        for (const auto &row : registerRows) {
            // The instruction register is 16 bits wide, so it is printed as two hex bytes and one
            // decimal number: 0x12AB gives "$12AB (4779)".
            if (row.byte == record_byte::IR_HIGH) {
                const std::uint16_t ir = instructionRegister(record);
                list.push_back(variable(row.name, "$" + formatHexByte(ir >> 8) +
                                                      formatHexByte(ir & 0xFF) + " (" +
                                                      std::to_string(ir) + ")"));
            } else {
                list.push_back(variable(row.name, byteValue(record[row.byte])));
            }
        }
        return list;
    case scope_ref::flags:
        for (const auto &row : flagRows) {
            list.push_back(variable(row.name, (record[record_byte::SR] & row.mask) ? "1" : "0"));
        }
        return list;
    case scope_ref::controlUnit:
        list.push_back(variable("Fase", phaseName(phaseOf(record))));
        for (const auto &row : signalRows) {
            list.push_back(variable(row.name, row.bit.in(record) ? "1" : "0"));
        }
        list.push_back(variable("Micro-Instrucción", decodeMicroOperation(record)));
        return list;
    case scope_ref::io:
        list.push_back(variable("Interruptores", byteValue(switches)));
        list.push_back(variable("Pulsadores", byteValue(buttons)));
        list.push_back(variable("Display", "$" + formatHexByte(data[display_high_address]) +
                                               formatHexByte(data[display_low_address])));
        return list;
    case scope_ref::dataMemory: {
        // A negative start counts as 0 and a count of 0 or less means all the rest. With start 14
        // and count 5, the end is min(16, 19) = 16, so pages 14 and 15 are listed; a start past
        // the end gives an empty list.
        const int first = std::max(0, start);
        const int last = count > 0 ? std::min(scope_ref::pages, first + count) : scope_ref::pages;
        for (int page = first; page < last; ++page) {
            // Page 2 is named "$20-$2F" and gets reference 102, which the client sends back to
            // open it.
            json v =
                variable(cellName(unsigned(page) * 16) + "-" + cellName(unsigned(page) * 16 + 15),
                         "", scope_ref::firstPage + page);
            v["indexedVariables"] = 16;
            v["memoryReference"] = "data";
            list.push_back(v);
        }
        return list;
    }
    default:
        break;
    }
    // Reference 108 is page 8, with base 128; its cell 15 is address 143, "$8F".
    if (reference >= scope_ref::firstPage && reference < scope_ref::firstPage + scope_ref::pages) {
        const unsigned base = unsigned(reference - scope_ref::firstPage) * 16;
        const int first = std::max(0, start);
        const int last = count > 0 ? std::min(16, first + count) : 16;
        for (int i = first; i < last; ++i) {
            const unsigned address = base + unsigned(i);
            list.push_back(variable(cellName(address), byteValue(data[address])));
        }
        return list;
    }
    // Nothing, unlike an empty list, means that the reference itself is unknown.
    return std::nullopt;
}

// Undoes cellName(): "$8F" under a page reference gives 143. Names under other scopes, such as
// "R0", are refused by their reference, and the length is tested before name[0] is read.
std::optional<std::uint8_t> cellOfVariable(int reference, const std::string &name) {
    if (reference < scope_ref::firstPage || reference >= scope_ref::firstPage + scope_ref::pages ||
        name.size() != 3 || name[0] != '$') {
        return std::nullopt;
    }
    return parseHexByte(name.substr(1));
}
