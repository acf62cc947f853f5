// Why a tool gave no result, as the window tells the user after the usual first line.
#pragma once

#include <string>

// Empty for a tool that ran to its end (any exit status: its own messages say the rest).
// On Windows a missing tool's reason also says how the zip is to be used.
std::string toolFailureReason(const std::string &tool, int result);

// kyrasm ended with 2 and wrote no reason (its errors file is empty or missing): the image could
// not be written, and neither could the reason, so the disk of the work folder is full. The line
// for the user then, with what is free there; empty for any other outcome.
std::string unwrittenImageReason(int result, const std::string &errorsFile,
                                 const std::string &workFolder);
