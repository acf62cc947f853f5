// Whether the run's outputs leave its inputs and each other alone, checked before any of them is
// opened: an output opened first would empty a source before it is read, or two outputs would
// interleave in one file.
#pragma once

#include "kyrrun/assignment.h"
#include "kyrrun/run_options.h"

#include <string>

// Empty when every output is a file of its own; otherwise the line that says which output would
// land on what. Standard output and standard error count as outputs when they are files. With a
// test file (`tests`, as loaded), it and the data files its cases read are inputs too.
std::string output_clash(const run_options &options, const assignment *tests = nullptr);
