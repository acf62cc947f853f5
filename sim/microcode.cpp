#include "sim/microcode.h"

#include "isa/isa.h"

#include <array>

namespace {

// clang-format off
constexpr control_word store_steps[]       = {0x000082, 0x4000C3, 0x100040, 0x000200};
constexpr control_word load_steps[]        = {0x000082, 0x400040, 0x300100, 0xA00000};
constexpr control_word store_direct[]      = {0x008082, 0x4000C3, 0x100040, 0x000200};
constexpr control_word load_direct[]       = {0x008082, 0x400040, 0x300100, 0xA00000};
constexpr control_word call_steps[]        = {0x009082, 0x400400, 0x140000, 0x020240};
constexpr control_word return_steps[]      = {0x400400, 0x302100, 0x220000};
constexpr control_word jump_steps[]        = {0x008082, 0x020040};
constexpr control_word add_steps[]         = {0x004080, 0x800040};
constexpr control_word sub_steps[]         = {0x004081, 0x800040};
constexpr control_word compare_steps[]     = {0x004001};
constexpr control_word move_steps[]        = {0x000082, 0x800040};
constexpr control_word ror_steps[]         = {0x004084, 0x800040};
constexpr control_word rol_steps[]         = {0x004085, 0x800040};
constexpr control_word clc_steps[]         = {0x004006};
constexpr control_word sec_steps[]         = {0x004007};
constexpr control_word add_immediate[]     = {0x00C080, 0x800040};
constexpr control_word sub_immediate[]     = {0x00C081, 0x800040};
constexpr control_word compare_immediate[] = {0x00C001};
constexpr control_word load_immediate[]    = {0x008082, 0x800040};
// clang-format on

template <std::size_t N> constexpr micro_program program(const control_word (&steps)[N]) {
    return {steps, N, false};
}

struct opcode_program {
    unsigned opcode;
    micro_program program;
};

constexpr opcode_program programs[] = {
    {OP_ST, program(store_steps)},        {OP_LD, program(load_steps)},
    {OP_STS, program(store_direct)},      {OP_LDS, program(load_direct)},
    {OP_CALL, program(call_steps)},       {OP_RET, program(return_steps)},
    {OP_BR, {jump_steps, 2, true}},       {OP_JMP, program(jump_steps)},
    {OP_ADD, program(add_steps)},         {OP_SUB, program(sub_steps)},
    {OP_CP, program(compare_steps)},      {OP_MOV, program(move_steps)},
    {OP_CLC, program(clc_steps)},         {OP_SEC, program(sec_steps)},
    {OP_ROR, program(ror_steps)},         {OP_ROL, program(rol_steps)},
    {OP_ADDI, program(add_immediate)},    {OP_SUBI, program(sub_immediate)},
    {OP_CPI, program(compare_immediate)}, {OP_LDI, program(load_immediate)},
};

constexpr std::array<micro_program, opcode_count> by_opcode() {
    std::array<micro_program, opcode_count> table{};
    for (const opcode_program &entry : programs) {
        table[entry.opcode] = entry.program;
    }
    return table;
}

constexpr std::array<micro_program, opcode_count> programs_by_opcode = by_opcode();

} // namespace

const micro_program &micro_program_for(unsigned opcode) {
    return programs_by_opcode[opcode];
}
