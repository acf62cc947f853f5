/*
 * Spells the low four status bits, highest first: $0A gives "V-Z-".
 */
#include "present/status_flags.h"

std::string flagLetters(std::uint8_t sr) {
    static const char letters[] = "VNZC";
    std::string text;
    for (unsigned i = 0; i < 4; ++i) {
        text += (sr >> (3 - i)) & 1u ? letters[i] : '-';
    }
    return text;
}
