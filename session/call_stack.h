// The return addresses the stack holds: CALL pushes its return address at SP-1, so from SP up
// to where SP started each cell is one call not yet returned, the newest first.
#pragma once

#include "isa/state_record.h"

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> returnAddresses(const StateRecord &record, const DataMemoryImage &data,
                                          std::uint8_t startSp);
