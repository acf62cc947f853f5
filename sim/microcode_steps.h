// The micro-programs' words as types: the table the control unit looks up and the straight-line
// code of a whole instruction step (sim/instruction_run.cpp) are made from this one list.
#pragma once

#include "isa/control_word.h"
#include "isa/isa.h"

#include <cstddef>

template <control_word... Words> struct micro_steps {
    static constexpr control_word words[] = {Words...};
    static constexpr std::size_t length = sizeof...(Words);
};

namespace micro {
// clang-format off
using store             = micro_steps<0x000082, 0x4000C3, 0x100040, 0x000200>;
using load              = micro_steps<0x000082, 0x400040, 0x300100, 0xA00000>;
using store_direct      = micro_steps<0x008082, 0x4000C3, 0x100040, 0x000200>;
using load_direct       = micro_steps<0x008082, 0x400040, 0x300100, 0xA00000>;
using call              = micro_steps<0x009082, 0x400400, 0x140000, 0x020240>;
using ret               = micro_steps<0x400400, 0x302100, 0x220000>;
using jump              = micro_steps<0x008082, 0x020040>;
using add               = micro_steps<0x004080, 0x800040>;
using sub               = micro_steps<0x004081, 0x800040>;
using compare           = micro_steps<0x004001>;
using move              = micro_steps<0x000082, 0x800040>;
using ror               = micro_steps<0x004084, 0x800040>;
using rol               = micro_steps<0x004085, 0x800040>;
using clc               = micro_steps<0x004006>;
using sec               = micro_steps<0x004007>;
using add_immediate     = micro_steps<0x00C080, 0x800040>;
using sub_immediate     = micro_steps<0x00C081, 0x800040>;
using compare_immediate = micro_steps<0x00C001>;
using load_immediate    = micro_steps<0x008082, 0x800040>;
// clang-format on
} // namespace micro

template <unsigned Opcode, typename Steps, bool BranchOnly = false> struct opcode_steps {
    static constexpr unsigned opcode = Opcode;
    using steps = Steps;
    static constexpr bool branch_only = BranchOnly; // BRcc: the last step runs only if taken
};

template <typename... Programs> struct program_list {};

// Every opcode with a program; the others (STOP and the unassigned slots) have none.
using micro_programs = program_list<
    opcode_steps<OP_ST, micro::store>, opcode_steps<OP_LD, micro::load>,
    opcode_steps<OP_STS, micro::store_direct>, opcode_steps<OP_LDS, micro::load_direct>,
    opcode_steps<OP_CALL, micro::call>, opcode_steps<OP_RET, micro::ret>,
    opcode_steps<OP_BR, micro::jump, true>, opcode_steps<OP_JMP, micro::jump>,
    opcode_steps<OP_ADD, micro::add>, opcode_steps<OP_SUB, micro::sub>,
    opcode_steps<OP_CP, micro::compare>, opcode_steps<OP_MOV, micro::move>,
    opcode_steps<OP_CLC, micro::clc>, opcode_steps<OP_SEC, micro::sec>,
    opcode_steps<OP_ROR, micro::ror>, opcode_steps<OP_ROL, micro::rol>,
    opcode_steps<OP_ADDI, micro::add_immediate>, opcode_steps<OP_SUBI, micro::sub_immediate>,
    opcode_steps<OP_CPI, micro::compare_immediate>, opcode_steps<OP_LDI, micro::load_immediate>>;
