// Text as a JSON string: quoted, escaped, and always valid UTF-8 whatever bytes it is given
// (file names on POSIX are bytes, not text).
#pragma once

#include <string>

// Each ill-formed UTF-8 sequence (a stray byte, a truncated, overlong or surrogate sequence, a
// code point past U+10FFFF) becomes one U+FFFD, as its longest valid start is read.
std::string json_string(const std::string &text);
// The same text unquoted and unescaped, each ill-formed sequence replaced alike: for the other
// report formats, which are UTF-8 too.
std::string utf8_text(const std::string &text);
