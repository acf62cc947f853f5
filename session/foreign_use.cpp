#include "session/foreign_use.h"

#include <algorithm>

namespace {

// The word a fetch at `row` loads; before any fetch since the reset the register holds 0.
std::uint16_t wordAt(const CodeMemoryImage &code, int row) {
    if (row < 0) {
        return 0;
    }
    const auto at = static_cast<unsigned>(row) * 2;
    return static_cast<std::uint16_t>(code[at] << 8 | code[at + 1]);
}

// The bytes of the record a state read interprets; the rest may be anything the board likes.
constexpr unsigned interpretedBytes = record_byte::SIGNALS_3 + 1;

// The registers, not the data memory: its inputs are read afresh by every state read, and what
// a program leaves there another may leave too, while its PC and registers at STOP are its own.
bool sameRegisters(const StateRecord &a, const StateRecord &b) {
    return std::equal(a.begin(), a.begin() + interpretedBytes, b.begin());
}

} // namespace

bool stepShowsForeignUse(const MachineState &before, const MachineState &after,
                         const CodeMemoryImage &code) {
    if (phaseOf(before.record) == unit_phase::wait && phaseOf(after.record) == unit_phase::wait) {
        return !sameRegisters(before.record, after.record);
    }
    const std::uint16_t ir = instructionRegister(after.record);
    if (ir == instructionRegister(before.record)) {
        return false; // nothing fetched (or the same word again): nothing to compare
    }
    // A step ends on a FETCH not yet applied, the register holding the instruction before it,
    // which the step began with; elsewhere it holds the one fetched last.
    const int row =
        phaseOf(after.record) == unit_phase::fetch ? before.fetchedRow : after.fetchedRow;
    return ir != wordAt(code, row);
}

bool runShowsForeignUse(const MachineState &after, const CodeMemoryImage &code) {
    return phaseOf(after.record) != unit_phase::fetch && after.fetchedRow >= 0 &&
           instructionRegister(after.record) != wordAt(code, after.fetchedRow);
}
