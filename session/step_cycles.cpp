/*
 * Predicts from a state record, before the step is run, how many clock cycles an instruction step
 * will take. The signal bytes give the current micro-instruction, and with it the phase: from a
 * fetch the whole instruction is counted, from the middle of one only what is left.
 */
#include "step_cycles.h"

#include "isa.h"
#include "microcode.h"
#include "processor.h"

namespace {

control_word microWord(const StateRecord &state) {
    return static_cast<control_word>(state[record_byte::SIGNALS_1]) << 16 |
           static_cast<control_word>(state[record_byte::SIGNALS_2]) << 8 |
           state[record_byte::SIGNALS_3];
}

} // namespace

UnitPhase phaseOf(const StateRecord &state) {
    const control_word word = microWord(state);
    if (word == wait_word) {
        return UnitPhase::wait;
    }
    return (word & signal_bit::Wir) != 0 ? UnitPhase::fetch : UnitPhase::execute;
}

unsigned instructionStepCycles(const StateRecord &before, const CodeMemoryImage &code) {
    const control_word word = microWord(before);
    unsigned cycles = 0;
    unsigned done = 0; // steps of the micro-program already run
    std::uint8_t high = before[record_byte::IR_HIGH];
    switch (phaseOf(before)) {
    case UnitPhase::wait:
        return 0;
    case UnitPhase::fetch:
        // IR still holds the previous instruction here, so the opcode comes from the program: two
        // bytes per row, high byte first, so PC 3 reads code[6].
        high = code[2u * before[record_byte::PC]];
        cycles = 1;
        if (opcode_of(high) == OP_STOP || !is_defined_word(high)) {
            return cycles;
        }
        break;
    case UnitPhase::execute: {
        const micro_program &running = micro_program_for(opcode_of(high));
        // The record's control word is matched against the program's steps to find how many have
        // already run.
        while (done < running.length && running.steps[done] != word) {
            ++done;
        }
        if (done == running.length) {
            return 1; // a micro-instruction of no program: at least this one edge
        }
        break;
    }
    }
    const micro_program &program = micro_program_for(opcode_of(high));
    unsigned remaining = static_cast<unsigned>(program.length) - done;
    // An untaken branch skips the last step: a program of 3 steps costs 1 + 3 - 1 = 3 cycles from
    // its fetch. Already at that last step, nothing is taken off.
    if (program.last_step_if_branch_taken && done + 1 < program.length &&
        !branch_taken(condition_of(high), before[record_byte::SR])) {
        --remaining;
    }
    return cycles + remaining;
}
