// Where the lines of a source went when another editor changed it: what keeps a breakpoint on its
// line when lines are added or removed above it.
#pragma once

#include <string>
#include <vector>

// For every line of `before` (from 0), its line in `after`, or -1 when it is gone. Lines are
// matched as a line-by-line comparison would match them: the longest run of lines the two texts
// share in order. A change too large to compare keeps each line's number where it exists.
std::vector<int> followLines(const std::vector<std::string> &before,
                             const std::vector<std::string> &after);
