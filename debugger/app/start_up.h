// What the command line and the environment decide at start-up.
#pragma once

#include <optional>
#include <string>

// Only the first argument counts, and only when it is exactly "-debug".
bool debugSwitch(int argc, const char *const *argv);
// The serial device the debugger starts with: the one KYR_PORT names; otherwise the one an
// argument "--default-port=DEV" names (the desktop menu starts on the built-in board this way,
// and a KYR_PORT set for the session still wins); otherwise the platform's default.
std::string defaultPortName(int argc = 0, const char *const *argv = nullptr);
// KYR_PORT names the device: it wins over the one stored from the last run.
bool portChosenByEnvironment();
// The program or source file to open: the last argument that is neither the first "-debug"
// nor an option ("--..."); nothing when there is none.
std::optional<int> fileArgument(int argc, const char *const *argv);
