/*
 * Builds the compound requests from the single steps and state reads that each machine supplies. A
 * failing step ends the request with its code, and no state is read after it.
 */
#include "board/machine.h"

int Machine::stepAndRead(bool instruction, DataMemoryImage &data, StateRecord &record,
                         int &readResult) {
    readResult = 1;
    const int stepped = instruction ? stepInstruction() : stepCycle();
    if (stepped == 0) {
        readResult = readState(data, record);
    }
    return stepped;
}

int Machine::stepInstructionsAndRead(unsigned count, unsigned &done,
                                     const std::function<bool()> &goOn, DataMemoryImage &data,
                                     StateRecord &record, int &readResult) {
    readResult = 1;
    // `done` counts completed steps only: with `count` 5 and a failure on the third, it is 2 and
    // `readResult` stays 1.
    for (done = 0; done < count && goOn(); ++done) {
        if (const int r = stepInstruction(); r != 0) {
            return r;
        }
    }
    readResult = readState(data, record);
    return 0;
}

int Machine::runToStop(std::uint64_t maxCycles, RunTally &tally, DataMemoryImage &data,
                       StateRecord &record) {
    for (;;) {
        if (const int r = readState(data, record); r != 0) {
            return r;
        }
        const unit_phase phase = phaseOf(record);
        if (phase == unit_phase::wait) {
            tally.stopped = true;
            return 0;
        }
        // Checked after the wait test, so a STOP reached on the very last allowed cycle still
        // counts as stopped.
        if (tally.cycles >= maxCycles) {
            return 0;
        }
        // Counted at its fetch, so an instruction already under way at the start is left out.
        tally.instructions += phase == unit_phase::fetch;
        if (const int r = stepCycle(); r != 0) {
            return r;
        }
        ++tally.cycles;
    }
}
