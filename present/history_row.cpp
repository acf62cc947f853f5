/*
 * Turns one step of the history into the four column texts of its row, with the instruction read
 * back from the state record and the changes found by comparing the states before and after.
 */
#include "present/history_row.h"

#include "dis/decode.h"
#include "present/byte_text.h"
#include "present/source_symbols.h"
#include "present/state_changes.h"

HistoryRowText historyRowText(const HistoryStep &step, const std::string &operandName) {
    // FETCH loads the instruction: after the step IR holds it, whichever part of it ran.
    const std::uint16_t ir = instructionRegister(step.recordAfter);
    HistoryRowText text;
    text.number = std::to_string(step.instruction);
    text.address = "$" + formatHexByte(step.pc);
    // The high byte of IR goes first, then the low one: 0x1234 is passed as 0x12 and 0x34.
    text.instruction = namedInstruction(disassemble_word(static_cast<std::uint8_t>(ir >> 8),
                                                         static_cast<std::uint8_t>(ir & 0xFF)),
                                        operandName) +
                       (step.cycle ? " (ciclo)" : "");
    text.changes = changesText(inReadingOrder(
        stateChanges(step.recordBefore, step.dataBefore, step.recordAfter, step.dataAfter)));
    return text;
}
