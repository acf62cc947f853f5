// The board's side of the serial protocol, byte by byte, with no I/O and no clock: the
// caller feeds every byte from the line and sends back what each byte asks for.
#pragma once

#include "sim/processor.h"

#include <cstdint>
#include <optional>
#include <vector>

class board_protocol {
  public:
    explicit board_protocol(processor &p) : cpu(p) {}

    // Takes one byte from the line and appends the board's answer to `reply`. Returns the byte
    // when it was read as a command (known or not), nothing when it belonged to a block.
    std::optional<std::uint8_t> receive(std::uint8_t byte, std::vector<std::uint8_t> &reply);
    bool receivingBlock() const { return blockExpected != 0; }
    // The line fell silent in the middle of a block: the part received is thrown away.
    void dropBlock();
    bool clockRunning() const { return clockOn; }
    void setClockRunning(bool on) { clockOn = on; }

  private:
    void command(std::uint8_t byte, std::vector<std::uint8_t> &reply);
    void blockByte(std::uint8_t byte, std::vector<std::uint8_t> &reply);

    processor &cpu;
    bool clockOn = false;
    std::uint8_t blockCommand = 0;
    std::size_t blockExpected = 0;
    std::vector<std::uint8_t> block;
};

// A short name for a command byte, for traces ("unknown" when the protocol has none).
const char *command_name(std::uint8_t byte);
