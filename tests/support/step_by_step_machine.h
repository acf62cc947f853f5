// Runs as they went before batches and the shadow: a single step and its read each. The machine
// says its requests cost nothing (nothing to shadow) and lends no model: the baseline of the
// tests and benchmarks of runs a stretch at a time.
#pragma once

#include "board/link_machine.h"

class StepByStepMachine : public LinkMachine {
  public:
    using LinkMachine::LinkMachine;
    MachineCapabilities capabilities() const override {
        MachineCapabilities can = LinkMachine::capabilities();
        can.inProcess = true;
        return can;
    }
    bool lendModel(const std::function<void(processor &)> &) override { return false; }
};
