// kyrrun's trace: one JSON object per executed instruction, on one line.
#pragma once

#include "kyrrun/runner.h"

#include <string>

// `program`, where given, names the program the line belongs to (a run of several).
std::string trace_line(const traced_step &step, const std::string *program);
