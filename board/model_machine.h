// The processor model called directly, with no protocol in between: kyrrun's fast path. The
// free clock has no time here: enabling it only records that it runs.
#pragma once

#include "board/machine.h"
#include "sim/processor.h"

class ModelMachine : public Machine {
  public:
    MachineCapabilities capabilities() const override { return {true, true, true}; }

    int checkBoard() override { return 0; }
    int loadMemories(const std::uint8_t *program, const std::uint8_t *data) override;
    int reset() override;
    int start() override;
    int stepCycle() override;
    int stepInstruction() override;
    int stopClock() override;
    int enableClock() override;
    int readState(DataMemoryImage &data, StateRecord &record) override;
    int runToStop(std::uint64_t maxCycles, RunTally &tally, DataMemoryImage &data,
                  StateRecord &record) override;

    const MachineRegisters *registersBeforeLastStep() const override { return &beforeStep; }
    bool restore(const MachineSnapshot &saved) override;
    bool lendModel(const std::function<void(processor &)> &run) override;

    void setInputs(std::uint8_t switches, std::uint8_t buttons);

  private:
    processor cpu;
    bool clockOn = false;
    MachineRegisters beforeStep;
};
