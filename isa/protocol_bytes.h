// The serial protocol's bytes, as the PC and the board both speak them: one command byte, one
// reply byte, and for three commands a block in one direction.
#pragma once

#include <cstdint>

namespace board_bytes {
constexpr std::uint8_t readState = 1;
constexpr std::uint8_t writeData = 2;
constexpr std::uint8_t writeProgram = 3;
constexpr std::uint8_t finishLoad = 4;
constexpr std::uint8_t activateStart = 8;
constexpr std::uint8_t stepCycle = 16;
constexpr std::uint8_t stepInstruction = 17;
constexpr std::uint8_t stopClock = 32;
constexpr std::uint8_t enableClock = 64;
constexpr std::uint8_t checkBoard = 128;

constexpr std::uint8_t accepted = 0xF8;
constexpr std::uint8_t programReceived = 0xFE;
constexpr std::uint8_t dataReceived = 0xFC;
constexpr std::uint8_t stateEnd = 0xE0;
constexpr std::uint8_t present = 0xFF;

constexpr int programBytes = 512;
constexpr int dataBytes = 256;
constexpr int stateBytes = 32;
} // namespace board_bytes
