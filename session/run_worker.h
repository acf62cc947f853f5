// The thread that carries a run out, so that the window never waits for the board: from the
// run's first request to its last it owns the machine and holds its line open, advances
// instruction by instruction as a single step does, and lets RunControl decide whether to go
// on. The window takes the newest state when it draws; an animated run waits until its step has
// been taken, then pauses.
#pragma once

#include "board/machine.h"
#include "isa/state_record.h"
#include "session/advance.h"
#include "session/run_control.h"
#include "session/run_stretch.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class RunWorker {
  public:
    // `wake` is called on the run's thread when the window should look: an animated step waits
    // to be taken, or the run has ended. It may only post something to the window's thread.
    // Every step goes into `history`, where given.
    RunWorker(Machine &machine, RunControl &policy, std::function<void()> wake,
              StepHistory *history = nullptr);
    ~RunWorker();
    RunWorker(const RunWorker &) = delete;
    RunWorker &operator=(const RunWorker &) = delete;

    // Starts the thread on a run the policy has just started, unless one is under way. `state`
    // is the state shown before the run and `code` the program in the board, which the
    // counters need.
    void start(const CodeMemoryImage &code, const MachineState &state);
    // From `start` until `finish`: meanwhile the link is the run's, and nobody else's.
    bool busy() const { return thread.joinable(); }
    // The user's stop; the run ends after the request under way.
    void stop();
    // The thread has ended; `finish` will not wait.
    bool ended() const;
    // The newest state the run has read, if not taken yet: after a failed read, what arrived.
    bool takeState(MachineState &state);
    // Waits for the thread to end and tells what failed, if anything did.
    StepFailure finish();
    // Where the board and the model parted in the run, if they did (see ShadowRun).
    std::optional<std::uint8_t> difference() const;

  private:
    void loop(CodeMemoryImage code, MachineState state);
    // Steps and reads until the policy ends the run or a request fails.
    StepFailure steps(const CodeMemoryImage &code, MachineState state);
    void publish(const MachineState &state);
    // An animated run: waits until the window has taken the step, then for the pause; a stop
    // cuts both short.
    void waitBetweenSteps();

    Machine &machine;
    RunControl &policy;
    std::function<void()> wake;
    StepHistory *history;
    RunStretch stretch;
    std::thread thread;

    mutable std::mutex mutex; // guards what follows
    std::condition_variable changed;
    MachineState newest;
    std::uint64_t published = 0; // states read by the run
    std::uint64_t taken = 0;     // of which the window has taken the newest
    bool threadEnded = false;
    StepFailure failure = StepFailure::none;
    std::optional<std::uint8_t> parted;
};
