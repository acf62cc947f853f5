// The page's timing view: the same cycles, rows, colours and VCD as the desktop's "Cronograma".
#pragma once

#include "session/session_error.h"

#include <emscripten/val.h>

#include <cstddef>
#include <string>

class BoardSession;

// The last `count` cycles as the view draws them: {cycles: [cycle numbers], fetch: Uint8Array
// (1 where the cycle is a FETCH), rows: [{name, wire, values: Uint16Array, colours:
// Uint32Array (0xRRGGBB), texts: [...]}]}; the last cycle is the current one.
emscripten::val timingView(const BoardSession &session, std::size_t count);
// Back to the cycle at `position` of those the view holds.
SessionError timingGoBack(BoardSession &session, std::size_t count, std::size_t position);
// The VCD of the cycles the view holds.
std::string timingVcd(const BoardSession &session, std::size_t count);
