// A path the debugger holds as narrow text (see localText) as the file system library takes it.
#pragma once

#include <filesystem>
#include <string>

// On Windows the text is UTF-8, which the library would read in the C runtime's own 8-bit
// encoding instead; elsewhere the bytes are the path. Text that is no path gives an empty one.
std::filesystem::path systemPath(const std::string &text);
