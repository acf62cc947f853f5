#include "link_machine.h"

MachineCapabilities LinkMachine::capabilities() const {
    MachineCapabilities can;
    can.snapshots = can.inputs = can.inProcess = link.usesBuiltinBoard();
    return can;
}

shared_board *LinkMachine::inProcessBoard() {
    return link.usesBuiltinBoard() ? &link.builtinBoard() : nullptr;
}
