// The programs and the data memory image kyrrun is given, read into the board's memory forms.
#pragma once

#include "sim/processor.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

using program_image = CodeMemoryImage;
using data_image = DataMemoryImage;

// A name ending in ".asm" is a source, assembled as kyrasm does, with kyrasm's diagnostics on
// standard error; any other name is a program image. Nothing (and `error` says why, for
// standard error) when it cannot be read, assembled or taken as an image.
// Given `told`, kyrasm's messages are also kept there, for a report that quotes them.
std::optional<program_image> load_program(const std::string &path, std::string &error,
                                          std::string *told = nullptr);
// At most 256 bytes, the rest zero, as the debugger takes a data file.
std::optional<data_image> load_data(const std::string &path, std::string &error);
