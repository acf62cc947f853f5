// One step of the machine as every front end takes it, alone or inside a run: the step's
// request, the counters, and the state read that follows.
#pragma once

#include "board/machine.h"
#include "session/run_control.h"

class StepHistory;

enum class StepKind : std::uint8_t { cycle, instruction };

// What failed in a step; `none` when both the step and the read went through.
enum class StepFailure { none, step, stateRead };

struct MachineState {
    DataMemoryImage data{};
    StateRecord record{};
    // The listing row of the instruction fetched last: the one at PC while it is fetched, kept
    // while it executes and after a STOP. -1 before the first fetch.
    int fetchedRow = -1;
};

// Where the row kept is not the one whose word the instruction register holds (a free clock's
// states, seen now and then), the row before PC where that word is: PC has moved past it in
// its FETCH. A STOP counts once the unit waits; an empty register before the first start does not.
void followFetchedRow(MachineState &state, const CodeMemoryImage &code);

// How a step is taken; the defaults are a user's step: counted, kept nowhere, read after it.
struct StepOptions {
    // The state before is what the board had (not a free clock's old news), so the step adds
    // to the counters.
    bool counted = true;
    // Where given, keeps the step to go back over it.
    StepHistory *history = nullptr;
    // The read is asked for with the step, before its reply (a run's steps); else only once
    // the step went through.
    bool readWithStep = false;

    StepOptions &countedIf(bool known) {
        counted = known;
        return *this;
    }
    StepOptions &recordedIn(StepHistory *into) {
        history = into;
        return *this;
    }
    StepOptions &readAlong() {
        readWithStep = true;
        return *this;
    }
};

// Steps `machine` from `state` and reads the new state into it.
StepFailure advance(Machine &machine, StepKind kind, const CodeMemoryImage &code,
                    MachineState &state, RunControl &counters, StepOptions options = {});
