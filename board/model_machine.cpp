/*
 * Carries out requests as direct calls on the processor held here, so there is no line to fail and
 * the result codes are 0. Both steps first save the registers and the clock flag, then switch the
 * clock off; a run to STOP saves nothing between cycles.
 */
#include "board/model_machine.h"

#include <algorithm>

int ModelMachine::loadMemories(const std::uint8_t *program, const std::uint8_t *data) {
    if (program != nullptr) {
        // Copies the full memory whatever the program's length, so the caller's buffer must hold
        // that many bytes.
        std::copy_n(program, cpu.code.size(), cpu.code.begin());
    }
    if (data != nullptr) {
        std::copy_n(data, cpu.data.size(), cpu.data.begin());
    }
    return 0;
}

int ModelMachine::reset() {
    ::reset(cpu);
    return 0;
}

int ModelMachine::start() {
    ::start(cpu);
    return 0;
}

int ModelMachine::stepCycle() {
    // Saved before the flag is cleared, so the copy still tells whether the clock was running.
    beforeStep = {cpu, clockOn};
    clockOn = false;
    clock_cycle(cpu);
    return 0;
}

int ModelMachine::stepInstruction() {
    beforeStep = {cpu, clockOn};
    clockOn = false;
    step_instruction(cpu);
    return 0;
}

int ModelMachine::stopClock() {
    clockOn = false;
    return 0;
}

int ModelMachine::enableClock() {
    clockOn = true;
    return 0;
}

int ModelMachine::readState(DataMemoryImage &data, StateRecord &record) {
    const auto payload = state_payload(cpu);
    std::copy_n(payload.begin(), data.size(), data.begin());
    std::copy_n(payload.begin() + data.size(), record.size(), record.begin());
    return 0;
}

int ModelMachine::runToStop(std::uint64_t maxCycles, RunTally &tally, DataMemoryImage &data,
                            StateRecord &record) {
    // The tight loop: no state record is built between cycles.
    while (cpu.phase != unit_phase::wait && tally.cycles < maxCycles) {
        tally.instructions += cpu.phase == unit_phase::fetch;
        clock_cycle(cpu);
        ++tally.cycles;
    }
    // The loop can end on either condition, so the phase decides: a STOP on the last allowed cycle
    // counts as stopped.
    tally.stopped = cpu.phase == unit_phase::wait;
    return readState(data, record);
}

void ModelMachine::setInputs(std::uint8_t switches, std::uint8_t buttons) {
    cpu.switches = switches;
    cpu.buttons = buttons;
}

bool ModelMachine::restore(const MachineSnapshot &saved) {
    // Only the processor_core part is assigned; what processor adds to it keeps its present value.
    static_cast<processor_core &>(cpu) = saved.core;
    clockOn = saved.clockRunning;
    return true;
}

bool ModelMachine::lendModel(const std::function<void(processor &)> &run) {
    if (clockOn) {
        return false;
    }
    run(cpu);
    return true;
}
