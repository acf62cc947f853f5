// The three files the debugger shares with the tools, in a directory private to the user:
// "$TMPDIR/kyr-<uid>/" (TMPDIR defaulting to /tmp); on Windows "kyr\" in the user's temporary
// folder. A shared, fixed directory would let any other local user plant links or files under
// the names the tools write to.
#pragma once

#include <optional>
#include <string>

struct WorkFiles {
    std::string directory; // ends with "/"
    std::string image;     // KYRASM_temporal.bin, written by kyrasm
    std::string listing;   // KYRASM_temporal.asm, written by kyrdis
    std::string errors;    // KYRASM_errores.txt, kyrasm's standard error
};

// Creates the directory (mode 0700) when missing. Refuses one that is a symbolic link, not a
// directory, not owned by the user or open to others; `problem` then says why.
std::optional<WorkFiles> prepareWorkFiles(std::string &problem);
