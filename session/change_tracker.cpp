/*
 * Compares each state read with a stored copy of the one before, then stores the new read as the
 * next baseline.
 */
#include "session/change_tracker.h"

void ChangeTracker::reset() {
    havePrevious = false;
    changedBytes.reset();
    changedCells.reset();
}

void ChangeTracker::update(const StateRecord &record, const DataMemoryImage &data) {
    for (unsigned i = 0; i < record.size(); ++i) {
        changedBytes[i] = havePrevious && record[i] != previousRecord[i];
    }
    for (unsigned i = 0; i < data.size(); ++i) {
        changedCells[i] = havePrevious && data[i] != previousData[i];
    }
    previousRecord = record;
    previousData = data;
    havePrevious = true;
}

// Only the baseline moves; marks already set stay until the next update.
void ChangeTracker::acceptEdit(unsigned address, std::uint8_t value) {
    previousData[address] = value;
}
