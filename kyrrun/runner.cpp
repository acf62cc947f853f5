#include "runner.h"

#include "board_link.h"

#include <algorithm>

namespace {

void keep_payload(run_result &result, const std::array<std::uint8_t, state_payload_size> &bytes) {
    std::copy_n(bytes.begin(), data_memory_size, result.data.begin());
    std::copy_n(bytes.begin() + data_memory_size, state_record_size, result.record.begin());
}

run_result unreachable(const std::string &why) {
    run_result result;
    result.error_code = 4;
    result.message = why;
    return result;
}

bool waiting(const std::uint8_t *record) {
    return record[20] == 0 && record[21] == 0 && record[22] == 0;
}

bool fetching(const std::uint8_t *record) {
    const control_word micro = control_word(record[20]) << 16 | record[21] << 8 | record[22];
    return micro == fetch_word;
}

} // namespace

run_result run_on_model(const program_image &program, const data_image &data,
                        const run_inputs &inputs) {
    processor cpu;
    cpu.switches = inputs.switches;
    cpu.buttons = inputs.buttons;
    reset(cpu);
    cpu.code = program;
    cpu.data = data;
    start(cpu);
    run_result result;
    while (cpu.phase != unit_phase::wait && result.cycles < inputs.max_cycles) {
        result.instructions += cpu.phase == unit_phase::fetch;
        clock_cycle(cpu);
        ++result.cycles;
    }
    result.status = cpu.phase == unit_phase::wait ? run_status::stopped : run_status::cycle_limit;
    keep_payload(result, state_payload(cpu));
    return result;
}

run_result run_on_board(BoardLink &link, const program_image &program, const data_image &data,
                        std::uint64_t max_cycles) {
    // Nothing else steps the board during the run, and the console gets one line for it
    // instead of two for every cycle.
    const held_port held(link);
    if (link.checkBoard() != 0) {
        return unreachable("no board answers");
    }
    link.stopClock();
    // Loaded before the reset (command 4), as the debugger does: the memories survive it.
    if (link.loadMemories(program.data(), data.data()) != 0 || link.finishLoad() != 0 ||
        link.activateStart() != 0) {
        return unreachable("the board refused the program");
    }
    run_result result;
    for (;;) {
        if (link.readState(result.data.data(), result.record.data()) != 0) {
            return unreachable("the board stopped answering");
        }
        if (waiting(result.record.data())) {
            result.status = run_status::stopped;
            return result;
        }
        if (result.cycles >= max_cycles) {
            result.status = run_status::cycle_limit;
            return result;
        }
        result.instructions += fetching(result.record.data());
        if (link.stepCycle() != 0) {
            return unreachable("the board stopped answering");
        }
        ++result.cycles;
    }
}
