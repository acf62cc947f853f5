#include "runner.h"

#include "board_link.h"
#include "link_machine.h"
#include "model_machine.h"

namespace {

run_result unreachable(const std::string &why) {
    run_result result;
    result.error_code = 4;
    result.message = why;
    return result;
}

// The same requests on every machine: the board's are those the debugger sends to connect and
// start, loaded before the reset (command 4), which the memories survive.
run_result run_on(Machine &machine, const program_image &program, const data_image &data,
                  std::uint64_t max_cycles) {
    // Nothing else steps a board during the run, and the console gets one line for it instead
    // of two for every cycle.
    const HeldMachine held(machine);
    if (machine.checkBoard() != 0) {
        return unreachable(machine.portInUse() ? "the port is in use by another program"
                                               : "no board answers");
    }
    machine.stopClock();
    if (machine.loadMemories(program.data(), data.data()) != 0 || machine.reset() != 0 ||
        machine.start() != 0) {
        return unreachable("the board refused the program");
    }
    run_result result;
    RunTally tally;
    if (machine.runToStop(max_cycles, tally, result.data, result.record) != 0) {
        return unreachable("the board stopped answering");
    }
    result.cycles = tally.cycles;
    result.instructions = tally.instructions;
    result.status = tally.stopped ? run_status::stopped : run_status::cycle_limit;
    return result;
}

} // namespace

run_result run_on_model(const program_image &program, const data_image &data,
                        const run_inputs &inputs) {
    ModelMachine model;
    model.setInputs(inputs.switches, inputs.buttons);
    return run_on(model, program, data, inputs.max_cycles);
}

run_result run_on_board(BoardLink &link, const program_image &program, const data_image &data,
                        std::uint64_t max_cycles) {
    LinkMachine board(link);
    return run_on(board, program, data, max_cycles);
}
