/*
 * Walks data memory from SP up to startSp, the 8-bit index wrapping from 255 to 0.
 */
#include "session/call_stack.h"

std::vector<std::uint8_t> returnAddresses(const StateRecord &record, const DataMemoryImage &data,
                                          std::uint8_t startSp) {
    std::vector<std::uint8_t> addresses;
    for (std::uint8_t at = record[record_byte::SP]; at != startSp; ++at) {
        addresses.push_back(data[at]);
    }
    return addresses;
}
