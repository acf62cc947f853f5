/*
 * Advances a modelled processor by clock edges and builds its state record. On an edge,
 * clock_cycle takes the control word that current_micro picks from phase and step, applies its
 * transfers using the values from before the edge, and lets move_control_unit choose what comes
 * next. Micro-programs are found through decoded_words by IR's high byte. All changing state lives
 * in the processor passed in. After reset it waits, and edges do nothing until start is called.
 */
#include "sim/processor.h"

#include <algorithm>

#include "isa/isa.h"
#include "sim/instruction_run.h"
#include "sim/microcode.h"

namespace {

using namespace signal_bit;

// The unclocked values of the datapath under one control word, gathered for the state record.
struct datapath_values {
    std::uint8_t alu_a, alu_b, bus;
    alu_output alu;
};

// What the model looks up on every clock edge, by IR's high byte, found once: its micro-program
// and whether it is an instruction at all.
struct decoded_word {
    const micro_program *program;
    // When false, move_control_unit does not enter EXECUTE.
    bool defined;
};

// Made as the program starts, from tables that need no making: nothing steps a model before.
const std::array<decoded_word, 256> decoded_words = [] {
    std::array<decoded_word, 256> all{};
    // The counter is wider than a byte so that it can reach 256 and end the loop.
    for (unsigned high = 0; high < all.size(); ++high) {
        const auto byte = static_cast<std::uint8_t>(high);
        all[high] = {&micro_program_for(opcode_of(byte)), is_defined_word(byte)};
    }
    return all;
}();

// IR has 16 bits, so the shifted index stays within 0 to 255.
inline const decoded_word &decoded(const processor &p) {
    return decoded_words[p.ir >> 8];
}

// Bits 8 to 10 of IR, used both as the ALU's first operand and as the register Wreg writes: IR
// 0x0B05 gives 3.
unsigned reg_a(const processor &p) {
    return (p.ir >> 8) & 7u;
}

std::uint8_t bus_value(const processor &p, control_word micro) {
    if (micro & Rpc) {
        return p.pc;
    }
    if (micro & Rsp) {
        return p.sp;
    }
    if (micro & Rac) {
        return p.ac;
    }
    // IOmdr together with Wmdr means that MDR is being loaded from data memory, so it does not
    // drive the bus then.
    if ((micro & IOmdr) && !(micro & Wmdr)) {
        return p.mdr;
    }
    return 0;
}

datapath_values combinational(const processor &p, control_word micro) {
    datapath_values v;
    v.alu_a = p.r[reg_a(p)];
    // IR's low byte is either the operand itself or, in its low three bits, a register number:
    // 0x05 means the value 5 or R5.
    v.alu_b = (micro & inm) ? static_cast<std::uint8_t>(p.ir & 0xFF) : p.r[p.ir & 7u];
    v.alu = alu(micro & OP, v.alu_a, v.alu_b, p.sr);
    v.bus = bus_value(p, micro);
    return v;
}

// What the ALU gives, where a register takes it: the bus is found apart.
alu_output alu_result(const processor &p, control_word micro) {
    const std::uint8_t b = (micro & inm) ? static_cast<std::uint8_t>(p.ir & 0xFF) : p.r[p.ir & 7u];
    return alu(micro & OP, p.r[reg_a(p)], b, p.sr);
}

void write_data(processor &p, std::uint8_t address, std::uint8_t value) {
    // The inputs are read-only: a write to them is lost.
    if (address != switches_address && address != buttons_address) {
        p.data[address] = value;
    }
}

// Runs after the edge's transfers, so it judges IR and SR as that edge has left them.
void move_control_unit(processor &p) {
    switch (p.phase) {
    case unit_phase::wait:
        return;
    case unit_phase::fetch: {
        const std::uint8_t high = static_cast<std::uint8_t>(p.ir >> 8);
        const unsigned op = opcode_of(high);
        // An undefined word takes neither branch: the phase stays FETCH and the next edge fetches
        // again.
        if (op == OP_STOP) {
            p.phase = unit_phase::wait;
        } else if (decoded(p).defined) {
            p.phase = unit_phase::execute;
            p.step = 0;
        }
        return;
    }
    case unit_phase::execute: {
        const micro_program &program = *decoded(p).program;
        const unsigned next = p.step + 1;
        // OP_BR has two steps. At step 0 `next` is 1, the last one, so a failed condition returns
        // to FETCH after one execute edge instead of two.
        const bool skip_last =
            program.last_step_if_branch_taken && next + 1 == program.length &&
            !branch_taken(condition_of(static_cast<std::uint8_t>(p.ir >> 8)), p.sr);
        if (next < program.length && !skip_last) {
            p.step = next;
        } else {
            p.phase = unit_phase::fetch;
        }
        return;
    }
    }
}

} // namespace

control_word current_micro(const processor &p) {
    switch (p.phase) {
    case unit_phase::wait:
        return wait_word;
    case unit_phase::fetch:
        return fetch_word;
    case unit_phase::execute:
        // `step` is not checked here; move_control_unit keeps it below the program's length, and
        // other code that sets the phase must do the same.
        return decoded(p).program->steps[p.step];
    }
    return wait_word;
}

// The switch and button fields keep their values as well.
void reset(processor &p) {
    p.r.fill(0);
    p.ac = p.pc = p.sp = p.mdr = p.mar = p.sr = 0;
    p.ir = 0;
    p.phase = unit_phase::wait;
    p.step = 0;
}

// The other registers are untouched, so starting again without a reset carries R0-R7, SP and SR
// over.
void start(processor &p) {
    p.pc = 0;
    p.phase = unit_phase::fetch;
    p.step = 0;
}

// Stores directly, since write_data drops writes to these two addresses. It must run before data
// memory is read on behalf of the program or the host.
void refresh_inputs(processor &p) {
    p.data[switches_address] = p.switches;
    p.data[buttons_address] = p.buttons;
}

void clock_cycle(processor &p) {
    const control_word micro = current_micro(p);
    if (micro == wait_word) {
        return;
    }
    // Every right-hand side is the value before the edge. The ALU's result matters only to the
    // registers that take it; the free clock and kyrrun spend most cycles elsewhere.
    const std::uint8_t bus = bus_value(p, micro);
    const alu_output result = (micro & (Wac | Ws)) ? alu_result(p, micro) : alu_output{};
    const unsigned target = reg_a(p);
    // Saved because earlier lines may replace what later ones need: with Wmar and Wmdr in one
    // word, the memory read still uses the former MAR.
    const std::uint8_t old_pc = p.pc, old_sp = p.sp, old_mar = p.mar, old_mdr = p.mdr;
    if (micro & Wreg) {
        p.r[target] = bus;
    }
    if (micro & Wmar) {
        p.mar = bus;
    }
    if (micro & Wmdr) {
        if (micro & IOmdr) {
            refresh_inputs(p);
            p.mdr = p.data[old_mar];
        } else {
            p.mdr = bus;
        }
    }
    if (micro & Wmem) {
        write_data(p, old_mar, old_mdr);
    }
    if (micro & Wir) {
        // PC counts words, not bytes: PC 3 reads bytes 6 and 7, and 0x12 followed by 0x34 gives
        // 0x1234.
        p.ir = static_cast<std::uint16_t>(p.code[2u * old_pc] << 8 | p.code[2u * old_pc + 1]);
    }
    if (micro & Ipc) {
        p.pc = static_cast<std::uint8_t>(old_pc + 1);
    }
    // Placed after Ipc, so the bus value wins if a word sets both.
    if (micro & Wpc) {
        p.pc = bus;
    }
    if (micro & Ws) {
        p.sr = result.status;
    }
    if (micro & Wac) {
        p.ac = result.result;
    }
    if (micro & Isp) {
        p.sp = static_cast<std::uint8_t>(old_sp + 1);
    }
    // SP wraps within a byte: one below 0 is 255.
    if (micro & Dsp) {
        p.sp = static_cast<std::uint8_t>(old_sp - 1);
    }
    if (micro & Csp) {
        p.sp = 0;
    }
    move_control_unit(p);
}

void step_instruction(processor &p) {
    // run_instruction takes a place for the changes; here they are dropped on return.
    data_changes changes;
    run_instruction(p, changes);
}

StateRecord state_record(const processor &p) {
    StateRecord record{};
    write_state_record(p, record);
    return record;
}

void write_state_record(const processor &p, StateRecord &record) {
    for (unsigned i = 0; i < 8; ++i) {
        record[record_byte::R0 + i] = p.r[i];
    }
    const control_word micro = current_micro(p);
    if (micro == fetch_word) {
        // Where every instruction step ends: no unit drives the bus, and the ALU adds its inputs
        // as they are.
        static_assert((fetch_word & (Rpc | Rsp | Rac | IOmdr | inm | OP)) == 0);
        // This shortcut must match what combinational gives for fetch_word; the assertion stops
        // the build if that word gains a bus driver, an immediate operand or another ALU
        // operation.
        const std::uint8_t a = p.r[reg_a(p)], b = p.r[p.ir & 7u];
        record[record_byte::ALU_A] = a;
        record[record_byte::ALU_B] = b;
        record[record_byte::BUS_C] = 0;
        // The sum is cut to a byte: 200 + 100 gives 44.
        record[record_byte::ALU_OUT] = static_cast<std::uint8_t>(a + b);
    } else {
        const datapath_values v = combinational(p, micro);
        record[record_byte::ALU_A] = v.alu_a;
        record[record_byte::ALU_B] = v.alu_b;
        record[record_byte::BUS_C] = v.bus;
        record[record_byte::ALU_OUT] = v.alu.result;
    }
    for (const auto &[byte, at] : shown_register_bytes) {
        record[at] = p.*byte;
    }
    record[record_byte::IR_HIGH] = static_cast<std::uint8_t>(p.ir >> 8);
    record[record_byte::IR_LOW] = static_cast<std::uint8_t>(p.ir & 0xFF);
    setControlWord(record, micro);
    // The caller may pass a record used before, so the remaining bytes are cleared explicitly.
    std::fill(record.begin() + record_byte::SIGNALS_3 + 1, record.end(), 0); // not interpreted
}

// Takes a non-const processor because the inputs are first copied into data memory, which
// state_record alone does not do.
std::array<std::uint8_t, state_payload_size> state_payload(processor &p) {
    refresh_inputs(p);
    std::array<std::uint8_t, state_payload_size> payload{};
    for (unsigned i = 0; i < data_memory_size; ++i) {
        payload[i] = p.data[i];
    }
    const StateRecord record = state_record(p);
    std::copy(record.begin(), record.end(), payload.begin() + data_memory_size);
    return payload;
}
