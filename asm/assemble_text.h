// One assembly of a source held in memory, with everything kyrasm would write for it: for a
// front end that has neither files nor processes (the web page).
#pragma once

#include "isa/state_record.h"

#include <string>

struct text_assembly {
    int code = 0;            // kyrasm's exit code: 0, or the code of the last error
    CodeMemoryImage image{}; // the program, when the code is 0
    std::string diagnostics; // what kyrasm writes on standard error, byte for byte
    std::string map;         // what --map writes: one "AA L" line per instruction
};

text_assembly assemble_text(const std::string &source);
