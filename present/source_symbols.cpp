/*
 * Answers questions about addresses from three tables that are filled once, by the constructor:
 * the labels, the operand names and the source lines. Labels are searched one by one and need no
 * order, while the other two are indexed by address and may be shorter than the address asked for.
 * The free functions at the end put these answers together with a disassembled line to make the
 * text of a listing row.
 */
#include "present/source_symbols.h"

#include <algorithm>
#include <cctype>
#include <utility>

SourceSymbols::SourceSymbols(std::vector<Label> labels, std::vector<std::string> operandNames,
                             std::vector<unsigned> lines)
    : labels(std::move(labels)), operandNames(std::move(operandNames)), lines(std::move(lines)) {}

// Keeps the highest label that is not above the address: with A at 0 and SUM at 4, address 6 gives
// "SUM+2" and address 4 plain "SUM". Of two labels at one address the first in the table stays, as
// the comparison is strict.
std::string SourceSymbols::near(unsigned address) const {
    const Label *under = nullptr;
    for (const Label &label : labels) {
        if (label.onInstruction && label.value <= address &&
            (under == nullptr || label.value > under->value)) {
            under = &label;
        }
    }
    if (under == nullptr) {
        return {};
    }
    return address == under->value ? under->name
                                   : under->name + "+" + std::to_string(address - under->value);
}

std::string SourceSymbols::at(unsigned address) const {
    for (const Label &label : labels) {
        if (label.onInstruction && label.value == address) {
            return label.name;
        }
    }
    return {};
}

std::string SourceSymbols::cellName(unsigned address) const {
    // Labels of instructions are passed over, because a program address and a data address can be
    // the same number.
    for (const Label &label : labels) {
        if (!label.onInstruction && label.value == address) {
            return label.name;
        }
    }
    return {};
}

const SourceSymbols::Label *SourceSymbols::find(const std::string &name) const {
    const std::size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return nullptr;
    }
    // A character that is not blank was found above, so the search from the end finds one too and
    // the length is at least 1.
    const std::string wanted = name.substr(first, name.find_last_not_of(" \t") + 1 - first);
    for (const Label &label : labels) {
        // Equal sizes are required first, which keeps the index below inside both names.
        bool same = label.name.size() == wanted.size();
        for (std::size_t i = 0; same && i < wanted.size(); ++i) {
            same = std::toupper(static_cast<unsigned char>(wanted[i])) ==
                   std::toupper(static_cast<unsigned char>(label.name[i]));
        }
        if (same) {
            return &label;
        }
    }
    return nullptr;
}

std::string SourceSymbols::operandName(unsigned address) const {
    return address < operandNames.size() ? operandNames[address] : std::string();
}

unsigned SourceSymbols::lineOf(unsigned address) const {
    return address < lines.size() ? lines[address] : 0;
}

std::string namedInstruction(const std::string &listed, const std::string &operandName) {
    // kyrdis writes a "$" only before a byte operand, always with two digits.
    const std::size_t at = listed.find('$');
    // A line that starts with .OPCODE keeps its text even when a name is given.
    if (operandName.empty() || at == std::string::npos || listed.compare(0, 7, ".OPCODE") == 0) {
        return listed;
    }
    // For "BREQ $0B" the "$" is at 5: "BREQ " stays, the name goes in, and the rest is taken from
    // 8, past the two digits. The minimum keeps substr from throwing when the text ends sooner.
    return listed.substr(0, at) + operandName + listed.substr(std::min(listed.size(), at + 3));
}

std::string listingTip(const std::string &listed, const SourceSymbols &symbols, unsigned row) {
    const unsigned line = symbols.lineOf(row);
    // Without a source line the tip stays empty, even if a label has this address.
    if (line == 0) {
        return {};
    }
    const std::string label = symbols.at(row);
    return (label.empty() ? std::string() : label + ": ") +
           namedInstruction(listed, symbols.operandName(row)) + " (línea " + std::to_string(line) +
           ")";
}
