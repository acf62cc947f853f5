/*
 * Serves the requests that need a board in this process. The link is asked first whether it uses
 * the built-in board; if not, the answer is null or false. Peeking, restoring and lending the
 * model run under the shared board's lock, while the registers pointer is handed out without it.
 */
#include "board/link_machine.h"

#include <algorithm>

MachineCapabilities LinkMachine::capabilities() const {
    MachineCapabilities can;
    can.snapshots = can.inputs = can.inProcess = link.usesBuiltinBoard();
    return can;
}

shared_board *LinkMachine::inProcessBoard() {
    return link.usesBuiltinBoard() ? &link.builtinBoard() : nullptr;
}

bool LinkMachine::peek(MachinePeek &look) {
    shared_board *board = inProcessBoard();
    if (board == nullptr) {
        return false;
    }
    board->with([&look](simulated_board &b) {
        // Run up to now first, so that the state and the tallies below show the same moment.
        b.catchUp(simulated_board::time_point::clock::now());
        processor copy = b.state(); // a state read refreshes the inputs it shows
        const auto payload = state_payload(copy);
        std::copy_n(payload.begin(), look.data.size(), look.data.begin());
        // The record lies right behind the data memory in the payload.
        std::copy_n(payload.begin() + look.data.size(), look.record.size(), look.record.begin());
        look.freeCycles = b.freeClockTally().cycles;
        look.freeInstructions = b.freeClockTally().instructions;
    });
    return true;
}

const MachineRegisters *LinkMachine::registersBeforeLastStep() const {
    return link.usesBuiltinBoard() ? &link.builtinRegistersBeforeLastStep() : nullptr;
}

bool LinkMachine::restore(const MachineSnapshot &saved) {
    shared_board *board = inProcessBoard();
    if (board == nullptr) {
        return false;
    }
    board->with([&saved](simulated_board &b) {
        b.restore(saved, simulated_board::time_point::clock::now());
    });
    return true;
}

bool LinkMachine::lendModel(const std::function<void(processor &)> &run) {
    shared_board *board = inProcessBoard();
    // Without a board in this process, `run` is not called at all.
    return board != nullptr &&
           board->withTurns([&run](simulated_board &b) { return b.lendModel(run); });
}
