/*
 * Turns the list of micro-programs into a constant table indexed by opcode, so that finding a
 * program is a single array access; slots that no entry names stay zeroed, with null steps and
 * length 0.
 */
#include "sim/microcode.h"

#include "isa/isa.h"
#include "sim/microcode_steps.h"

#include <array>

namespace {

template <typename... Programs>
constexpr std::array<micro_program, opcode_count> by_opcode(program_list<Programs...>) {
    std::array<micro_program, opcode_count> table{};
    ((table[Programs::opcode] = {Programs::steps::words, Programs::steps::length,
                                 Programs::branch_only}),
     ...);
    return table;
}

constexpr std::array<micro_program, opcode_count> programs_by_opcode = by_opcode(micro_programs{});

} // namespace

// The index is not checked, so `opcode` must be below opcode_count.
const micro_program &micro_program_for(unsigned opcode) {
    return programs_by_opcode[opcode];
}
