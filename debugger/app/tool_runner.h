// Runs a tool found beside the debugger or through the program search path (tool_path.h), each
// argument passed as it is (no command interpreter), and waits for it, at most `limit`: a tool that
// runs past it is ended.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace tool_result {
constexpr int notStarted = -1; // not on the search path, or could not be started
constexpr int abnormal = -2;   // ended by a signal or a crash
constexpr int timedOut = -3;   // ran past the limit and was ended
} // namespace tool_result

// How long the debugger lets a tool run.
constexpr std::chrono::seconds toolTimeLimit{10};

// The tool's exit status (0 or more), or one of the tool_result codes.
// With `standardError` the tool's standard error replaces that file's content.
int runTool(const std::vector<std::string> &arguments, const std::string &standardError = "",
            std::chrono::milliseconds limit = toolTimeLimit);
