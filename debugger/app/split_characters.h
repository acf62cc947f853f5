// The assembler takes each byte it does not know as one character and warns about it alone, so
// a character written in UTF-8 comes as consecutive warnings on one source line, each quoting a
// byte that is no text by itself.
#pragma once

#include <string>

// The diagnostics with every such run put back together: one warning for each UTF-8 character
// the run's bytes spell, in place of the warnings for its bytes. Everything else stays as it is.
std::string joinSplitCharacters(const std::string &diagnostics);
