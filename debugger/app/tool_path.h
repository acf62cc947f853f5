// Where the debugger finds kyrasm and kyrdis: beside its own executable first, so that an unpacked
// folder or an installed set runs its own tools whatever the search path holds; otherwise by name
// through the search path.
#pragma once

#include <string>

// The folder of the running executable; empty when it cannot be told.
std::string ownDirectory();

// The tool `name` in `directory` when it is there (as name.exe on Windows), otherwise `name`
// itself for the search path. A name that holds a folder is taken as it is.
std::string toolPath(const std::string &name, const std::string &directory = ownDirectory());
