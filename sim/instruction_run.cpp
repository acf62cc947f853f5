/*
 * Runs a processor to the end of its instruction through functions generated one per
 * micro-program. run_instruction does the FETCH edge if one is due, then calls the table entry for
 * the opcode in IR, which applies the remaining micro-words in order and returns to FETCH. The
 * processor's phase and step carry the position between calls, so an instruction left halfway is
 * finished from there. The data_changes record is passed down to every edge and added to, not
 * reset.
 */
#include "sim/instruction_run.h"

#include "isa/isa.h"
#include "sim/microcode_steps.h"

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace {

using namespace signal_bit;

// One clock edge of the micro-word `W`, in clock_cycle's order: every right-hand side is the
// value before the edge.
template <control_word W> inline void edge(processor &p, data_changes &changes) {
    // One source drives the bus, the first that matches in this order; a word that names none puts
    // 0 on it.
    std::uint8_t bus = 0;
    if constexpr ((W & Rpc) != 0) {
        bus = p.pc;
    } else if constexpr ((W & Rsp) != 0) {
        bus = p.sp;
    } else if constexpr ((W & Rac) != 0) {
        bus = p.ac;
    } else if constexpr ((W & IOmdr) != 0 && (W & Wmdr) == 0) {
        // IOmdr together with Wmdr is a memory read into MDR, so MDR drives the bus only when it
        // is not being written.
        bus = p.mdr;
    }
    alu_output result{};
    if constexpr ((W & (Wac | Ws)) != 0) {
        const std::uint8_t b =
            (W & inm) != 0 ? static_cast<std::uint8_t>(p.ir & 0xFF) : p.r[p.ir & 7u];
        // Computed before any register is written, so AC and SR both come from the operands and
        // the SR of before the edge.
        result = alu(W & OP, p.r[(p.ir >> 8) & 7u], b, p.sr);
    }
    const unsigned target = (p.ir >> 8) & 7u;
    // The assignments below run one after another, but the edge is a single moment. With these
    // copies a word with both Wmar and Wmem still writes to the address MAR held before.
    const std::uint8_t old_pc = p.pc, old_sp = p.sp, old_mar = p.mar, old_mdr = p.mdr;
    if constexpr ((W & Wreg) != 0) {
        p.r[target] = bus;
    }
    if constexpr ((W & Wmar) != 0) {
        p.mar = bus;
    }
    if constexpr ((W & Wmdr) != 0) {
        if constexpr ((W & IOmdr) != 0) {
            // Compared before refresh_inputs, after which a changed input could no longer be told
            // from the stored cell.
            for (const std::uint8_t input : {switches_address, buttons_address}) {
                const std::uint8_t value = input == switches_address ? p.switches : p.buttons;
                if (p.data[input] != value) {
                    ++changes.cells;
                    changes.last_cell = input;
                }
            }
            refresh_inputs(p);
            p.mdr = p.data[old_mar];
        } else {
            p.mdr = bus;
        }
    }
    if constexpr ((W & Wmem) != 0) {
        // The inputs are read-only: a write to them is lost.
        if (old_mar != switches_address && old_mar != buttons_address) {
            if (p.data[old_mar] != old_mdr) {
                ++changes.cells;
                changes.last_cell = old_mar;
            }
            p.data[old_mar] = old_mdr;
        }
    }
    if constexpr ((W & Wir) != 0) {
        p.ir = static_cast<std::uint16_t>(p.code[2u * old_pc] << 8 | p.code[2u * old_pc + 1]);
    }
    if constexpr ((W & Ipc) != 0) {
        p.pc = static_cast<std::uint8_t>(old_pc + 1);
    }
    if constexpr ((W & Wpc) != 0) {
        // Placed after the increment, so a word with both Ipc and Wpc ends with the bus value.
        p.pc = bus;
    }
    if constexpr ((W & Ws) != 0) {
        p.sr = result.status;
    }
    if constexpr ((W & Wac) != 0) {
        p.ac = result.result;
    }
    if constexpr ((W & Isp) != 0) {
        p.sp = static_cast<std::uint8_t>(old_sp + 1);
    }
    if constexpr ((W & Dsp) != 0) {
        p.sp = static_cast<std::uint8_t>(old_sp - 1);
    }
    if constexpr ((W & Csp) != 0) {
        p.sp = 0;
    }
}

// The steps of `Program` from `from` to its end, as the control unit moves through them; then
// FETCH. `step` is left at the last step run, as the control unit leaves it.
template <typename Program, std::size_t... I>
unsigned run_steps(processor &p, unsigned from, data_changes &changes, std::index_sequence<I...>) {
    using steps = typename Program::steps;
    unsigned cycles = 0;
    bool going = true;
    const auto one = [&](auto index) {
        constexpr std::size_t at = decltype(index)::value;
        // Steps before `from` were run earlier; once `going` is false the rest are skipped and not
        // counted.
        if (!going || at < from) {
            return;
        }
        p.step = static_cast<unsigned>(at);
        edge<steps::words[at]>(p, changes);
        ++cycles;
        if constexpr (Program::branch_only && at + 2 == steps::length) {
            // The last step of a branch program runs only if the branch is taken: in a program of
            // 3 steps, step 1 decides on step 2. An untaken branch is thus one cycle shorter.
            going = branch_taken(condition_of(static_cast<std::uint8_t>(p.ir >> 8)), p.sr);
        }
    };
    (one(std::integral_constant<std::size_t, I>{}), ...);
    p.phase = unit_phase::fetch;
    return cycles;
}

using program_run = unsigned (*)(processor &, unsigned, data_changes &);

template <typename Program> unsigned run_program(processor &p, unsigned from, data_changes &c) {
    return run_steps<Program>(p, from, c, std::make_index_sequence<Program::steps::length>{});
}

template <typename... Programs>
constexpr std::array<program_run, opcode_count> runs_of(program_list<Programs...>) {
    // Opcodes without a program in the list keep a null entry.
    std::array<program_run, opcode_count> runs{};
    ((runs[Programs::opcode] = &run_program<Programs>), ...);
    return runs;
}

constexpr std::array<program_run, opcode_count> program_runs = runs_of(micro_programs{});

// Made as the program starts, from a table that needs no making: nothing steps a model before.
const std::array<bool, 256> defined_words = [] {
    std::array<bool, 256> defined{};
    for (unsigned high = 0; high < defined.size(); ++high) {
        defined[high] = is_defined_word(static_cast<std::uint8_t>(high));
    }
    return defined;
}();

} // namespace

unsigned run_instruction(processor &p, data_changes &changes) {
    unsigned cycles = 0;
    if (p.phase == unit_phase::fetch) {
        edge<fetch_word>(p, changes);
        cycles = 1;
        const auto high = static_cast<std::uint8_t>(p.ir >> 8);
        if (opcode_of(high) == OP_STOP) {
            // The fetch still counts as one cycle; later calls find WAIT and return 0 until the
            // phase is changed.
            p.phase = unit_phase::wait;
            return cycles;
        }
        if (!defined_words[high]) {
            return cycles; // FETCH again
        }
        p.phase = unit_phase::execute;
        p.step = 0;
    } else if (p.phase != unit_phase::execute) {
        return 0;
    }
    // A whole instruction of 3 steps returns 4 with its FETCH; one resumed at step 1 runs steps 1
    // and 2 and returns 2.
    return cycles +
           program_runs[opcode_of(static_cast<std::uint8_t>(p.ir >> 8))](p, p.step, changes);
}
