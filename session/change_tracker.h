// What the last state read changed: the record bytes and data memory cells whose value differs
// from the read before, so that the views can set them apart.
#pragma once

#include "isa/state_record.h"

#include <bitset>
#include <cstdint>

class ChangeTracker {
  public:
    // Forgets the previous read: the next one marks nothing (a new connection).
    void reset();
    // Compares a read with the previous one and keeps it for the next comparison.
    void update(const StateRecord &record, const DataMemoryImage &data);
    // A value the user wrote into data memory: the next read does not count it as a change.
    void acceptEdit(unsigned address, std::uint8_t value);

    bool byteChanged(unsigned recordByte) const { return changedBytes[recordByte]; }
    bool cellChanged(unsigned address) const { return changedCells[address]; }

  private:
    bool havePrevious = false;
    StateRecord previousRecord{};
    DataMemoryImage previousData{};
    std::bitset<32> changedBytes;
    std::bitset<256> changedCells;
};
