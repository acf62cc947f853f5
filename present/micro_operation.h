// The current micro-instruction as a register-transfer sentence, from the three control-signal
// bytes of the state record alone.
#pragma once

#include "isa/state_record.h"

#include <string>

// At most this many characters; no signal active gives the empty sentence.
constexpr std::size_t longestMicroOperation = 115;

std::string decodeMicroOperation(const StateRecord &record);

// A record whose sentence is one of the longest; the window makes room for it.
StateRecord longestSentenceRecord();
