// A full-speed run on a board elsewhere (on a line) with the processor model kept in step beside
// it, as a shadow: the board is sent one-instruction steps alone, ahead of their replies, and
// its state is read only where the model says it must be: after an instruction that read the
// inputs (whose values only the board knows), where the model sees the run end (a breakpoint,
// the cursor, STOP), when the run is stopped, and as a check every so many instructions or
// milliseconds, so that the views follow. Every read is compared with the model whole, but for
// the inputs, which the model takes from it; where both agree, the model's states in between
// were the board's, and go into the history as every step's state read would have. On any
// difference the run goes on from that read by single steps, each with its read, as a board
// the model cannot follow needs.
#pragma once

#include "board/machine.h"
#include "session/advance.h"
#include "session/run_control.h"

#include <chrono>
#include <optional>
#include <vector>

class StepHistory;

class ShadowRun {
  public:
    using Clock = std::chrono::steady_clock;

    ShadowRun(Machine &machine, RunControl &policy, StepHistory *history)
        : machine(machine), policy(policy), history(history) {}

    // A new run of the program `code`: the model follows the board again.
    void begin(const CodeMemoryImage &code);
    // Instructions from `state` (the last state read) up to the next read, which `state` ends
    // as; the stretch is cut short at about `until`. False, with nothing done, where single
    // steps must do: a board in this process, an animated run, a run with rules, a board not at
    // FETCH, or one the model could not follow in this run.
    bool advance(MachineState &state, StepFailure &failed, Clock::time_point until);
    // The listing row of the read that differed from the model, if one did in this run.
    std::optional<std::uint8_t> difference() const { return parted; }

  private:
    // The model's steps from the last read, each state as its read would show it; whether the
    // last one read the inputs, and the model before it.
    struct Prediction {
        std::vector<MachineState> states; // states[0]: the last read
        bool lastReadInputs = false;
        processor beforeLast;
    };
    void predict(const processor &from, Prediction &ahead) const;
    // The `done` steps the board took from `state` into the history and the counters, as the
    // model ran them, each with its read, up to `read` (the board's state after the last).
    void recordAgreed(const Prediction &ahead, unsigned done, const MachineState &read,
                      MachineState &state);
    // The same where the board did not show where it went: each step with no read of its own
    // but the last (`read`, where there is one), as a step whose read failed is kept.
    void recordUnseen(const Prediction &ahead, unsigned done, const MachineState *read,
                      MachineState &state);

    Machine &machine;
    RunControl &policy;
    StepHistory *history;
    CodeMemoryImage code{};
    std::optional<std::uint8_t> parted;
    bool primed = false; // the run's first single step has been taken
    Prediction ahead;
};
