// Runs a tool found through the program search path, each argument passed as it is (no command
// interpreter), and waits for it.
#pragma once

#include <string>
#include <vector>

// The tool's exit status; -1 when it could not be started or did not exit normally.
// With `standardError` the tool's standard error replaces that file's content.
int runTool(const std::vector<std::string> &arguments, const std::string &standardError = "");
