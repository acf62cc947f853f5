// A full-speed run a stretch of instructions at a time, where the machine allows more than one
// step and its state read per request: batches inside the processor model for the board in this
// process, the model as a shadow of a board on a line elsewhere. RunWorker and RunSlices ask it
// first and take single steps where it declines (animated runs, a board waiting for its start).
#pragma once

#include "board/machine.h"
#include "session/advance.h"
#include "session/run_control.h"
#include "session/shadow_run.h"

#include <chrono>
#include <optional>

class StepHistory;

class RunStretch {
  public:
    using Clock = std::chrono::steady_clock;

    RunStretch(Machine &machine, RunControl &policy, StepHistory *history)
        : machine(machine), policy(policy), history(history), shadow(machine, policy, history) {}

    // A new run of the program `code`.
    void begin(const CodeMemoryImage &code);
    // Instructions from `state` on, which ends as the board's last state read shows it, until
    // the policy ends the run, a request fails (`failed`), or about `until`. False, with nothing
    // done, where single steps must carry the run on.
    bool advance(MachineState &state, StepFailure &failed, Clock::time_point until);
    // Where the board and the model parted in this run: the listing row of the state read that
    // showed it, from which the run went on step by step.
    std::optional<std::uint8_t> difference() const { return shadow.difference(); }

  private:
    Machine &machine;
    RunControl &policy;
    StepHistory *history;
    ShadowRun shadow;
};
