/*
 * Finds how far the current micro-program has run by looking up the record's control word among
 * its steps, then counts the steps left. From FETCH the fetch itself is one more cycle, and the
 * only one for STOP or an undefined word.
 */
#include "sim/step_cycles.h"

#include "isa/isa.h"
#include "sim/microcode.h"
#include "sim/processor.h"

unsigned instructionStepCycles(const StateRecord &before, const CodeMemoryImage &code) {
    const control_word word = controlWord(before);
    unsigned cycles = 0;
    unsigned done = 0; // steps of the micro-program already run
    std::uint8_t high = before[record_byte::IR_HIGH];
    switch (phaseOf(before)) {
    case unit_phase::wait:
        return 0;
    case unit_phase::fetch:
        // A word takes two bytes, high byte first: PC 3 reads code[6].
        high = code[2u * before[record_byte::PC]];
        cycles = 1;
        if (opcode_of(high) == OP_STOP || !is_defined_word(high)) {
            return cycles;
        }
        break;
    case unit_phase::execute: {
        const micro_program &running = micro_program_for(opcode_of(high));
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
    // A branch not taken skips the last step: with length 4 and done 1, 2 cycles remain instead of
    // 3. If the last step is already current, it still counts.
    if (program.last_step_if_branch_taken && done + 1 < program.length &&
        !branch_taken(condition_of(high), before[record_byte::SR])) {
        --remaining;
    }
    return cycles + remaining;
}
