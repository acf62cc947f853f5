// One assembly of a source held in memory, with everything kyrasm would write for it: for a
// front end that has neither files nor processes (the web page, the language server).
#pragma once

#include "asm/t-error.h"
#include "isa/state_record.h"

#include <string>
#include <vector>

// A name of the label table, as the assembler keeps it: upper case, its first definition.
struct assembled_label {
    std::string name;
    unsigned value;
    bool on_instruction = false; // written before an instruction ("LOOP: ..."), not by .EQU
};

struct text_assembly {
    int code = 0;            // kyrasm's exit code: 0, or the code of the last error
    CodeMemoryImage image{}; // the program, when the code is 0
    std::string diagnostics; // what kyrasm writes on standard error, byte for byte
    std::string map;         // what --map writes: one "AA L" line per instruction
    // The diagnostics one by one, the closing "fatal error" line left out.
    std::vector<collected_diagnostic> entries;
    // The source line of each instruction counted, by address, errors or not.
    std::vector<unsigned> instruction_lines;
    std::vector<assembled_label> labels; // in the order of definition
    // The name the source gave each instruction's operand, by address; empty for a number.
    std::vector<std::string> operand_labels;
};

text_assembly assemble_text(const std::string &source);
