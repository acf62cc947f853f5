// What one step changed, as the history window and kyrrun's trace list it: the registers, the
// flags and the data memory cells whose value differs between two state reads.
#pragma once

#include "isa/state_record.h"

#include <string>
#include <vector>

struct StateChange {
    std::string name; // "AC", "R3", "IR", "Z", "M[$1F]"
    unsigned before;
    unsigned after;
};

// In a fixed order: registers, then flags, then cells by address.
std::vector<StateChange> stateChanges(const StateRecord &recordBefore,
                                      const DataMemoryImage &dataBefore,
                                      const StateRecord &recordAfter,
                                      const DataMemoryImage &dataAfter);
// The same changes in the order a student reads a step: what it wrote (the memory cells, the
// general registers and AC), the flags, and then the machine's own bookkeeping (SP, PC, MAR,
// MDR, IR).
std::vector<StateChange> inReadingOrder(std::vector<StateChange> changes);
// "AC 03→05, Z 0→1, M[$80] 00→2A": one line for a list.
std::string changesText(const std::vector<StateChange> &changes);
