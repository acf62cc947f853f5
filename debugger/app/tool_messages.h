// Why a tool gave no result, as the window tells the user after the usual first line.
#pragma once

#include <string>

// Empty for a tool that ran to its end (any exit status: its own messages say the rest).
// On Windows a missing tool's reason also says how the zip is to be used.
std::string toolFailureReason(const std::string &tool, int result);
