// The three files the debugger shares with the tools, in a directory private to the user. A
// shared, fixed directory would let any other local user plant links or files under the names
// the tools write to.
#pragma once

#include <optional>
#include <string>

struct WorkFiles {
    std::string directory; // ends with "/"
    std::string image;     // KYRASM_temporal.bin, written by kyrasm
    std::string listing;   // KYRASM_temporal.asm, written by kyrdis
    std::string errors;    // KYRASM_errores.txt, kyrasm's standard error
    std::string notice;    // for the log when a fresh directory replaced a refused one
};

// In order: "$XDG_RUNTIME_DIR/kyr/" when that folder is the user's own with mode 0700;
// "$TMPDIR/kyr-<uid>/" (TMPDIR defaulting to /tmp), created with mode 0700 when missing; and
// when that one is refused (a link, not a directory, another owner, open to others), a fresh
// private directory beside it, kept for the rest of the run. On Windows: "kyr\" in the user's
// own temporary folder, created when missing. `problem` says why none could be used.
std::optional<WorkFiles> prepareWorkFiles(std::string &problem);
