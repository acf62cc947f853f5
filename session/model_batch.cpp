#include "session/model_batch.h"

#include "session/step_history.h"
#include "sim/instruction_run.h"

bool runModelBatch(Machine &machine, MachineState &state, RunControl &policy, StepHistory *history,
                   unsigned limit) {
    if (policy.animated() || phaseOf(state.record) == unit_phase::wait) {
        return false;
    }
    return machine.lendModel([&](processor &cpu) {
        // Nothing else reaches the board meanwhile: the inputs a state read would put in the data
        // memory are those it has now, for every step of the batch.
        refresh_inputs(cpu);
        std::uint64_t cycles = policy.cycles();
        std::uint64_t instructions = policy.instructions();
        const DataMemoryImage *before = &state.data; // the first step's is the last state read
        MachineRegisters registers;
        StateRecord record = state.record;
        int fetchedRow = state.fetchedRow;
        for (unsigned i = 0; i < limit; ++i) {
            if (history != nullptr) {
                history->prepare(StepKind::instruction, record, *before, cycles, instructions);
                registers.registers = cpu;
            }
            const bool fromFetch = cpu.phase == unit_phase::fetch;
            const std::uint8_t fetchedAt = cpu.pc;
            data_changes changes;
            const unsigned ran = run_instruction(cpu, changes);
            cycles += ran;
            instructions += ran > 0 ? 1 : 0;
            write_state_record(cpu, record);
            if (history != nullptr) {
                history->add(&registers, &record, &cpu.data);
                before = &cpu.data;
            }
            // The listing's row, as a step's state read sets it.
            if (cpu.phase == unit_phase::fetch) {
                fetchedRow = cpu.pc;
            } else if (fromFetch) {
                fetchedRow = fetchedAt;
            }
            if (policy.afterStep(record, cpu.data) != RunEnd::none) {
                break;
            }
        }
        state.record = record;
        state.data = cpu.data;
        state.fetchedRow = fetchedRow;
        policy.addCounts(cycles - policy.cycles(), instructions - policy.instructions());
    });
}
