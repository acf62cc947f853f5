// The address-to-line map kyrasm writes with --map: which source line each instruction word
// came from, and back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SourceMap {
  public:
    // The map's text: one "AA L" line per instruction, AA its address in two hexadecimal
    // digits, L its source line (from 1). Nothing when any line is not of that form.
    static std::optional<SourceMap> parse(const std::string &text);

    // The source line of the word at `address`, or 0 when no instruction is there.
    int lineOf(unsigned address) const { return lines[address]; }
    // The address of the instruction on `line`, or -1 when the line holds none.
    int addressOf(int line) const;
    // How many instruction words the program has: addresses from there on are not part of it.
    unsigned programLength() const { return length; }

  private:
    std::array<int, 256> lines{};
    unsigned length = 0;
};

// The lines of a text file's content, without their line ends ("\n" or "\r\n").
std::vector<std::string> splitLines(const std::string &text);
// The line with every tab replaced by blanks up to the next multiple of `width` columns.
std::string expandTabs(const std::string &line, std::size_t width = 8);
// Without a map: the program ends with its last word that is not zero, since the words after a
// program are zero in its image. `image` holds 512 bytes, high byte first.
unsigned imageProgramLength(const std::array<std::uint8_t, 512> &image);
