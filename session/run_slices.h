// Runs that go on by themselves where no thread can carry them (the web page opened from disk
// has none): the front end lends the run slices of its time, from its animation frames, and
// each slice advances instruction by instruction as a single step does and as RunWorker's
// thread would, under the same RunControl policy. Its interface is RunWorker's plus the slice.
#pragma once

#include "board/machine.h"
#include "session/advance.h"
#include "session/run_control.h"
#include "session/run_stretch.h"

#include <chrono>
#include <functional>

class RunSlices {
  public:
    using Clock = std::chrono::steady_clock;

    // `wake` is called when the front end should look: an animated step waits to be taken, or
    // the run has ended. It is called from inside `runSlice`.
    // Every step goes into `history`, where given.
    RunSlices(Machine &machine, RunControl &policy, std::function<void()> wake,
              StepHistory *history = nullptr);
    ~RunSlices();
    RunSlices(const RunSlices &) = delete;
    RunSlices &operator=(const RunSlices &) = delete;

    // Starts a run the policy has just started, unless one is under way; the line is held from
    // here until `finish`.
    void start(const CodeMemoryImage &code, const MachineState &state);
    bool busy() const { return active; }
    // The user's stop; the next slice ends the run.
    void stop() { policy.stop(); }
    bool ended() const { return done; }
    bool takeState(MachineState &state);
    StepFailure finish();
    // Where the board and the model parted in the run, if they did (see ShadowRun).
    std::optional<std::uint8_t> difference() const { return stretch.difference(); }

    // Steps for about `time` (at least one step), fewer when the run ends or, in an animated
    // run, when the last step has not been taken yet or its pause has not passed by `now`.
    void runSlice(Clock::duration time, Clock::time_point now = Clock::now());

  private:
    void end(StepFailure failed);

    Machine &machine;
    RunControl &policy;
    std::function<void()> wake;
    StepHistory *history;
    RunStretch stretch;

    CodeMemoryImage code{};
    MachineState newest;
    bool fresh = false; // `newest` has not been taken yet
    bool active = false;
    bool done = false;
    StepFailure failure = StepFailure::none;
    Clock::time_point nextStep{}; // an animated run's pause ends here
};
