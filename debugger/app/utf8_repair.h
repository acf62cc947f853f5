// Text from a tool that may not be valid UTF-8 (the assembler reports a character byte by byte).
#pragma once

#include <string>

// The bytes as UTF-8, each ill-formed sequence (its longest valid beginning, or one byte)
// replaced by U+FFFD, so that nothing around it is lost.
std::string repairUtf8(const std::string &bytes);
