/*
 * Picks the timing diagram's rows out of the waveform's variables and works out one cell at a
 * time. A cell takes its value from the cycle's state, is compared with the cycle before, and gets
 * its text and colour from the variable's width and source. Nothing is kept between calls, so
 * cells can be asked for in any order.
 */
#include "present/timing_rows.h"

#include "present/byte_text.h"

namespace {

std::size_t row(const char *name) {
    return wave_variable_named(name);
}

constexpr Rgb black = {0, 0, 0};
constexpr Rgb green = {0, 255, 0}; // the picture's lit arrow
constexpr Rgb red = {255, 1, 1};   // its bus B from a register

const char *const phaseNames[] = {"WAIT", "FETCH", "EXEC"};

} // namespace

// The names are looked up during static initialisation, so wave_variables must hold its entries by
// then. A name that is not in it would give wave_variable_count, one past the last valid index.
const std::array<std::size_t, timing_row_count> timingRows = {
    row("PC"),    row("IR"),    row("AC"),   row("MAR"),  row("MDR"),   row("ALU_A"), row("ALU_B"),
    row("BUS_C"), row("phase"), row("Wreg"), row("Wmar"), row("IOmdr"), row("Wmdr"),  row("Ipc"),
    row("Rpc"),   row("Wpc"),   row("Wir"),  row("inm"),  row("Ws"),    row("Isp"),   row("Dsp"),
    row("Csp"),   row("Rsp"),   row("Wmem"), row("Rmem"), row("Wac"),   row("Rac"),   row("OP3"),
    row("OP2"),   row("OP1"),   row("OP0"),
};

TimingCell timingCell(std::size_t variable, const wave_cycle &cycle, const wave_cycle *before) {
    const wave_variable &v = wave_variables[variable];
    TimingCell cell;
    cell.value = wave_value(v, cycle.data, cycle.record);
    cell.changed = before == nullptr || wave_value(v, before->data, before->record) != cell.value;
    if (v.width == 1) {
        cell.colour = cell.value != 0 ? green : black;
    } else if (v.source == wave_source::phase) {
        // The names must stand in the order of the phase numbers; the remainder keeps the index
        // inside the three entries.
        cell.text = phaseNames[cell.value % 3];
    } else if (v.width == 16) {
        cell.text = "$" + formatHexByte(std::int16_t(cell.value >> 8)) +
                    formatHexByte(std::int16_t(cell.value & 0xFF));
    } else {
        cell.text = "$" + formatHexByte(std::int16_t(cell.value));
    }
    // Bus B as the picture colours it: green when it carries the immediate.
    static const std::size_t busB = row("ALU_B");
    // Comes after the branches above because bus B needs its hexadecimal text as well as a colour.
    // The other buses and registers keep the default black.
    if (variable == busB) {
        cell.colour = control_signal::inm.in(cycle.record) ? Rgb{0, 150, 0} : red;
    }
    return cell;
}
