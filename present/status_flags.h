// The four flags of the status register, bits 3 to 0: V (overflow), N (negative), Z (zero) and
// C (carry).
#pragma once

#include <cstdint>
#include <string>

// "VNZC" with a '-' for every flag that is clear: $05 gives "-N-C".
std::string flagLetters(std::uint8_t sr);
