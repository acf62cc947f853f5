// Whether a source may be handed to the assembler. No student program is near the limit (the
// program memory holds 256 instructions), and a larger file would hold the window while the
// assembler and its diagnostics go through it.
#pragma once

#include <cstdint>
#include <string>

constexpr std::uintmax_t largestSourceBytes = 4u << 20; // 4 MB

enum class SourceCheck {
    fine,
    notAFile, // missing, a directory, a FIFO or a device: a FIFO would hold the assembler
    tooLarge,
};

// `size`, where given, takes the file's size when it is a regular file.
SourceCheck checkSource(const std::string &path, std::uintmax_t *size = nullptr);

// The reason given for a source over the limit, UTF-8.
std::string sourceTooLargeText(std::uintmax_t size);
