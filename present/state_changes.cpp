/*
 * Compares two reads of the machine's state and lists what differs as names with a value before
 * and after. The list comes out in the order of the tables here, and inReadingOrder can then sort
 * it for a reader. changesText takes a list in either order and chooses each value's format from
 * the change's name alone, so the names made here and the tests on them must stay in step.
 */
#include "present/state_changes.h"

#include "present/byte_text.h"

#include <algorithm>
#include <iterator>

namespace {

struct NamedByte {
    const char *name;
    unsigned byte;
};

// The order of this table is the order in which stateChanges lists the registers.
const NamedByte registers[] = {
    {"R0", record_byte::R0},     {"R1", record_byte::R0 + 1}, {"R2", record_byte::R0 + 2},
    {"R3", record_byte::R0 + 3}, {"R4", record_byte::R0 + 4}, {"R5", record_byte::R0 + 5},
    {"R6", record_byte::R0 + 6}, {"R7", record_byte::R0 + 7}, {"AC", record_byte::AC},
    {"PC", record_byte::PC},     {"SP", record_byte::SP},     {"MDR", record_byte::MDR},
    {"MAR", record_byte::MAR},
};

struct NamedFlag {
    const char *name;
    std::uint8_t mask;
};

const NamedFlag flags[] = {{"V", flag::V}, {"N", flag::N}, {"Z", flag::Z}, {"C", flag::C}};

void add(std::vector<StateChange> &changes, const char *name, unsigned before, unsigned after) {
    if (before != after) {
        changes.push_back({name, before, after});
    }
}

// Formats only the `before` value. IR takes two bytes, a name of one character is a flag and is
// written as a plain number, and the rest are hexadecimal bytes. A register with a name of one
// character would therefore be shown as a flag.
std::string valueText(const StateChange &change) {
    if (change.name == "IR") {
        // The word is formatted a byte at a time: $F906 is split into $F9 and $06.
        return formatHexByte(static_cast<std::int16_t>(change.before >> 8)) +
               formatHexByte(static_cast<std::int16_t>(change.before & 0xFF));
    }
    return change.name.size() == 1 ? std::to_string(change.before)
                                   : formatHexByte(static_cast<std::int16_t>(change.before));
}

// Reading order: a name's place is that of the first entry it starts with.
const char *const readingOrder[] = {"M[", "R0", "R1", "R2", "R3", "R4", "R5",  "R6",  "R7", "AC",
                                    "V",  "N",  "Z",  "C",  "SP", "PC", "MAR", "MDR", "IR"};

// Compares beginnings, so that "M[$1F]" finds the "M[" entry whatever its address, while "MAR"
// does not match it. A name that matches no entry gets the place after the last one and sorts to
// the end.
std::size_t readingPlace(const std::string &name) {
    for (std::size_t i = 0; i < std::size(readingOrder); ++i) {
        if (name.rfind(readingOrder[i], 0) == 0) {
            return i;
        }
    }
    return std::size(readingOrder);
}

} // namespace

std::vector<StateChange> inReadingOrder(std::vector<StateChange> changes) {
    // The sort must be stable: the memory cells share one place, and only their order in the input
    // keeps them sorted by address.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const StateChange &a, const StateChange &b) {
                         return readingPlace(a.name) < readingPlace(b.name);
                     });
    return changes;
}

std::vector<StateChange> stateChanges(const StateRecord &recordBefore,
                                      const DataMemoryImage &dataBefore,
                                      const StateRecord &recordAfter,
                                      const DataMemoryImage &dataAfter) {
    std::vector<StateChange> changes;
    for (const NamedByte &r : registers) {
        add(changes, r.name, recordBefore[r.byte], recordAfter[r.byte]);
    }
    // IR is compared as one word, so a change in either or both of its bytes gives a single entry.
    add(changes, "IR", instructionRegister(recordBefore), instructionRegister(recordAfter));
    for (const NamedFlag &f : flags) {
        // The comparison with 0 turns the masked bit into 0 or 1; without it a flag would show its
        // mask's value.
        add(changes, f.name, (recordBefore[record_byte::SR] & f.mask) != 0,
            (recordAfter[record_byte::SR] & f.mask) != 0);
    }
    for (unsigned a = 0; a < dataBefore.size(); ++a) {
        if (dataBefore[a] != dataAfter[a]) {
            changes.push_back({"M[$" + formatHexByte(static_cast<std::int16_t>(a)) + "]",
                               dataBefore[a], dataAfter[a]});
        }
    }
    return changes;
}

std::string changesText(const std::vector<StateChange> &changes) {
    std::string text;
    for (const StateChange &change : changes) {
        // The copy carries the new value in `before`, the field valueText reads, so both sides get
        // the same format: AC from 3 to 5 gives "AC 03→05".
        StateChange after = change;
        after.before = change.after;
        text += (text.empty() ? "" : ", ") + change.name + " " + valueText(change) + "→" +
                valueText(after);
    }
    return text;
}
