// One row of the history window: what a step was, as the history holds it, and the texts of
// its columns.
#pragma once

#include "isa/state_record.h"

#include <cstdint>
#include <string>

struct HistoryStep {
    std::uint64_t instruction = 0; // its number since the start, from 1
    std::uint8_t pc = 0;           // where the instruction was fetched
    bool cycle = false;            // one cycle of the instruction, not all of it
    // The state reads before and after the step.
    StateRecord recordBefore{};
    DataMemoryImage dataBefore{};
    StateRecord recordAfter{};
    DataMemoryImage dataAfter{};
};

// "Nº", "Dirección", "Instrucción", "Cambios (antes→después)": UTF-8.
struct HistoryRowText {
    std::string number;      // "12"
    std::string address;     // "$05"
    std::string instruction; // "ADD R1, R2", "... (ciclo)" for a cycle step
    std::string changes;     // "AC 03→05, Z 0→1"
};

// `operandName`: the name the source gave the instruction's operand ("BREQ FIN"), if any.
HistoryRowText historyRowText(const HistoryStep &step, const std::string &operandName = {});
