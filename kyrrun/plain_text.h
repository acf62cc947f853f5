// Names in kyrrun's text reports, as a terminal or a grader's log can show them.
#pragma once

#include <string>

// The text with every control character written out: "\n", "\r", "\t", and "\xHH" for the rest
// (C1 controls, two bytes in UTF-8, as "\u00HH"). A file named with an escape sequence or a line
// end could otherwise clear the reader's screen or add a line that seems the report's own.
// Every other byte stays, so that a name reads as it was given.
std::string without_controls(const std::string &text);
