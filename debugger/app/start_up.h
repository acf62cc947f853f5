// What the command line and the environment decide at start-up.
#pragma once

#include <string>

// Only the first argument counts, and only when it is exactly "-debug".
bool debugSwitch(int argc, const char *const *argv);
// The platform's default serial device, unless KYR_PORT names another one.
std::string defaultPortName();
