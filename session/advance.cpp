#include "advance.h"

#include "step_history.h"

StepFailure advance(Machine &machine, StepKind kind, const CodeMemoryImage &code,
                    MachineState &state, RunControl &counters, bool counted, StepHistory *history) {
    if (history != nullptr) {
        history->prepare(kind, state, counters);
    }
    const StateRecord before = state.record;
    int readResult = 1;
    if (machine.stepAndRead(kind == StepKind::instruction, state.data, state.record, readResult) !=
        0) {
        return StepFailure::step;
    }
    if (counted && kind == StepKind::instruction) {
        counters.countInstructionStep(before, code);
    }
    const bool read = readResult == 0;
    if (history != nullptr) {
        history->add(machine,
                     read ? &state : nullptr); // the request went through: a replay repeats it
    }
    if (!read) {
        return StepFailure::stateRead;
    }
    if (counted && kind == StepKind::cycle) {
        counters.countCycleStep(before, state.record);
    }
    if (phaseOf(state.record) == unit_phase::fetch) {
        state.fetchedRow = state.record[record_byte::PC];
    } else if (phaseOf(before) == unit_phase::fetch) {
        state.fetchedRow = before[record_byte::PC];
    }
    return StepFailure::none;
}
