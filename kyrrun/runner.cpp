#include "kyrrun/runner.h"

#include "board/board_link.h"
#include "board/link_machine.h"
#include "board/model_machine.h"
#include "filecheck/file_check.h"
#include "sim/step_cycles.h"

namespace {

run_result unreachable(const std::string &why) {
    run_result result;
    result.error_code = 4;
    result.message = why;
    return result;
}

// Instruction by instruction while a whole one fits under the limit; the rest as runToStop
// goes, untraced, so that the limit falls where it does without a trace.
int run_traced(Machine &machine, const CodeMemoryImage &code, std::uint64_t max_cycles,
               const trace_sink &trace, RunTally &tally, DataMemoryImage &data,
               StateRecord &record) {
    traced_step step;
    if (const int r = machine.readState(step.data_before, step.record_before); r != 0) {
        return r;
    }
    for (;;) {
        step.cycles = instructionStepCycles(step.record_before, code);
        if (phaseOf(step.record_before) != unit_phase::fetch ||
            tally.cycles + step.cycles > max_cycles) {
            break;
        }
        if (const int r = machine.stepInstruction(); r != 0) {
            return r;
        }
        if (const int r = machine.readState(step.data_after, step.record_after); r != 0) {
            return r;
        }
        tally.cycles += step.cycles;
        step.n = ++tally.instructions;
        trace(step);
        step.record_before = step.record_after;
        step.data_before = step.data_after;
    }
    return machine.runToStop(max_cycles, tally, data, record);
}

// Cycle by cycle, as runToStop goes; an instruction is traced once the unit is back in FETCH or
// WAIT after it, so a last one cut by the limit is not, as when tracing by instructions.
int run_cycles(Machine &machine, std::uint64_t max_cycles, const trace_sink *trace,
               const cycle_sink &cycles, RunTally &tally, DataMemoryImage &data,
               StateRecord &record) {
    if (const int r = machine.readState(data, record); r != 0) {
        return r;
    }
    cycles(0, data, record);
    traced_step step;
    step.record_before = record;
    step.data_before = data;
    for (;;) {
        const unit_phase phase = phaseOf(record);
        if (trace != nullptr && step.cycles > 0 && phase != unit_phase::execute) {
            step.n = tally.instructions;
            step.record_after = record;
            step.data_after = data;
            (*trace)(step);
            step.record_before = record;
            step.data_before = data;
            step.cycles = 0;
        }
        if (phase == unit_phase::wait) {
            tally.stopped = true;
            return 0;
        }
        if (tally.cycles >= max_cycles) {
            return 0;
        }
        tally.instructions += phase == unit_phase::fetch;
        if (const int r = machine.stepCycle(); r != 0) {
            return r;
        }
        ++tally.cycles;
        ++step.cycles;
        if (const int r = machine.readState(data, record); r != 0) {
            return r;
        }
        cycles(tally.cycles, data, record);
    }
}

// Why a board did not answer. Our own hold on the line goes first: it must not pass for another
// program's.
std::string no_board(Machine &machine, const std::string *device) {
    machine.release();
    if (device != nullptr && may_not_open(*device)) {
        return "permission denied: " + *device + " may not be opened by this user";
    }
    return machine.portInUse() ? "the port is in use by another program" : "no board answers";
}

// The same requests on every machine: the board's are those the debugger sends to connect and
// start, loaded before the reset (command 4), which the memories survive.
run_result run_on(Machine &machine, const program_image &program, const data_image &data,
                  std::uint64_t max_cycles, const trace_sink *trace, const cycle_sink *cycles,
                  const std::string *device = nullptr) {
    // Nothing else steps a board during the run, and the console gets one line for it instead
    // of two for every cycle.
    const HeldMachine held(machine);
    if (machine.checkBoard() != 0) {
        return unreachable(no_board(machine, device));
    }
    machine.stopClock();
    if (machine.loadMemories(program.data(), data.data()) != 0 || machine.reset() != 0 ||
        machine.start() != 0) {
        return unreachable("the board refused the program");
    }
    run_result result;
    RunTally tally;
    const int ran =
        cycles != nullptr
            ? run_cycles(machine, max_cycles, trace, *cycles, tally, result.data, result.record)
        : trace != nullptr
            ? run_traced(machine, program, max_cycles, *trace, tally, result.data, result.record)
            : machine.runToStop(max_cycles, tally, result.data, result.record);
    if (ran != 0) {
        return unreachable("the board stopped answering");
    }
    result.cycles = tally.cycles;
    result.instructions = tally.instructions;
    result.status = tally.stopped ? run_status::stopped : run_status::cycle_limit;
    return result;
}

} // namespace

run_result run_on_model(const program_image &program, const data_image &data,
                        const run_inputs &inputs, const trace_sink *trace,
                        const cycle_sink *cycles) {
    ModelMachine model;
    model.setInputs(inputs.switches, inputs.buttons);
    return run_on(model, program, data, inputs.max_cycles, trace, cycles);
}

run_result run_on_board(BoardLink &link, const program_image &program, const data_image &data,
                        std::uint64_t max_cycles, const trace_sink *trace,
                        const cycle_sink *cycles) {
    LinkMachine board(link);
    // A debugger connected to the board has it: nothing is sent. For the run the board is ours.
    if (!board.claim()) {
        return unreachable("La placa está en uso por otro depurador");
    }
    const run_result result = run_on(board, program, data, max_cycles, trace, cycles, &link.port());
    board.unclaim();
    return result;
}
