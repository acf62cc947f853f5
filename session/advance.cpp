/*
 * Runs one step of the machine and brings the caller's copy of its state, the counters and the
 * history up to date with it. The order matters: the history and `before` take the old state
 * first, then the machine steps, then the new state is read over the old. `fetchedRow` follows the
 * code row of the instruction being worked on; followFetchedRow finds it from a state alone, when
 * no step led there.
 */
#include "session/advance.h"

#include "isa/isa.h"
#include "session/step_history.h"

namespace {

// The high byte comes first: $8F and $01 at row 0 give $8F01.
std::uint16_t wordAt(const CodeMemoryImage &code, int row) {
    const auto at = static_cast<unsigned>(row) * 2;
    return static_cast<std::uint16_t>(code[at] << 8 | code[at + 1]);
}

} // namespace

void followFetchedRow(MachineState &state, const CodeMemoryImage &code) {
    const StateRecord &record = state.record;
    const unit_phase phase = phaseOf(record);
    const std::uint16_t ir = instructionRegister(record);
    // The row is left alone during fetch, while waiting unless IR holds a STOP, and when the
    // remembered row already contains the word in IR.
    if (phase == unit_phase::fetch ||
        (phase == unit_phase::wait && opcode_of(record[record_byte::IR_HIGH]) != OP_STOP) ||
        (state.fetchedRow >= 0 && wordAt(code, state.fetchedRow) == ir)) {
        return;
    }
    // The row before PC, wrapping round: PC 0 gives 255. It is taken only if its word is the one
    // in IR, so after a jump elsewhere the old row stays.
    const int before = (record[record_byte::PC] + 255) % 256;
    if (wordAt(code, before) == ir) {
        state.fetchedRow = before;
    }
}

StepFailure advance(Machine &machine, StepKind kind, const CodeMemoryImage &code,
                    MachineState &state, RunControl &counters, StepOptions options) {
    const bool counted = options.counted;
    const bool readWithStep = options.readWithStep;
    StepHistory *history = options.history;
    if (counted && phaseOf(state.record) == unit_phase::wait) {
        // The board waits for its start signal: the step changes nothing, so it is no step of
        // the program to list or to go back over.
        history = nullptr;
    }
    // Must come before the step, which overwrites `state`.
    if (history != nullptr) {
        history->prepare(kind, state, counters);
    }
    const StateRecord before = state.record;
    const bool instruction = kind == StepKind::instruction;
    int readResult = 1;
    const int stepped = readWithStep
                            ? machine.stepAndRead(instruction, state.data, state.record, readResult)
                            : (instruction ? machine.stepInstruction() : machine.stepCycle());
    // Returns before add, so a step that failed is neither recorded nor counted.
    if (stepped != 0) {
        return StepFailure::step;
    }
    if (!readWithStep) {
        readResult = machine.readState(state.data, state.record);
    }
    // An instruction step is counted from the state before it, so it counts even if the read
    // fails. A cycle step also needs the new state and is counted only after a good read.
    if (counted && instruction) {
        counters.countInstructionStep(before, code);
    }
    const bool read = readResult == 0;
    if (history != nullptr) {
        // The request went through: a replay repeats it.
        history->add(machine, read ? &state : nullptr);
    }
    if (!read) {
        return StepFailure::stateRead;
    }
    if (counted && kind == StepKind::cycle) {
        counters.countCycleStep(before, state.record);
    }
    // In fetch, PC is the row about to be fetched. If the step began in fetch and left it, the row
    // is the old PC, since PC may have moved on. In the other cases the instruction is still the
    // same and its row stays.
    if (phaseOf(state.record) == unit_phase::fetch) {
        state.fetchedRow = state.record[record_byte::PC];
    } else if (phaseOf(before) == unit_phase::fetch) {
        state.fetchedRow = before[record_byte::PC];
    }
    return StepFailure::none;
}
