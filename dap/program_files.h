// The files a launch names: the program (a source assembled here, or an image) and the data
// memory.
#pragma once

#include "isa/state_record.h"
#include "present/source_map.h"

#include <optional>
#include <string>

struct LoadedProgram {
    CodeMemoryImage image{};
    std::string source;           // the source's text; empty for an image
    std::optional<SourceMap> map; // where each instruction came from, for a source
    std::string diagnostics;      // the assembler's messages, if any
    bool ok = false;
    std::string error; // why it cannot be run
};

// A name ending in ".asm" is assembled by the assembler's own code; any other is an image of 2
// to 512 bytes, an even number.
LoadedProgram loadProgram(const std::string &path);
// At most 256 bytes, the rest zero; nothing, with `error` set, when it cannot be read.
std::optional<DataMemoryImage> loadDataFile(const std::string &path, std::string &error);
