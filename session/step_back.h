// Going back over the steps since the program was started: the history of them, and putting
// the machine back to before one of them. Where the machine keeps snapshots it is put back as
// it was; elsewhere the program is started over and the steps since the start are repeated,
// with the inputs as they are now. The session owns one, and tells its views what came of it.
#pragma once

#include "board/machine.h"
#include "session/advance.h"
#include "session/run_control.h"
#include "session/session_error.h"
#include "session/step_history.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class StepBack {
  public:
    // Called every few requests of a replay with those repeated and all of them.
    using ReplayProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

    // Where a step back goes: to before the step held at `index`, then `cycles` cycle steps on.
    struct Target {
        std::size_t index = 0;
        std::uint64_t cycles = 0;
    };
    // What a step back came to.
    struct Landing {
        SessionError error = SessionError::none;
    };

    StepBack(Machine &machine, RunControl &counters) : machine(machine), counters(counters) {}
    StepBack(const StepBack &) = delete;
    StepBack &operator=(const StepBack &) = delete;

    StepHistory &history() { return steps; }
    const StepHistory &history() const { return steps; }
    void setReplayProgress(ReplayProgress progress) { replayProgress = std::move(progress); }
    bool replaying() const { return replaying_; }
    // The user's stop: a replay on its way ends where it is.
    void stopReplay() { replayStopped = replaying_; }

    // Why going back is refused, the session being idle; `none` when there is a step to go
    // back over.
    SessionError refusal() const;
    // Back over the last instruction (to its FETCH) or the last cycle.
    Target lastStep(StepKind kind) const;
    // Puts the machine, and `state` with it, back to `target`, its free clock stopped: a step
    // taken while it ran goes back to where it was stopped. `replayStarts` is called before the
    // steps are repeated. After `replayFailed` `state` is as it was.
    Landing goBack(Target target, const CodeMemoryImage &code, MachineState &state,
                   const std::function<void()> &replayStarts);

  private:
    // Repeats `requests` requests since the start; a stop leaves `requests` at those repeated.
    SessionError replay(std::uint64_t &requests, const MachineState &expected,
                        const CodeMemoryImage &code, MachineState &state);
    // The counters and the listing row of `state`, the board after the first `requests`
    // requests, as the step held next records them (every request held).
    void placeAt(std::uint64_t requests, const CodeMemoryImage &code, MachineState &state) const;
    // The row of the last FETCH at or before the step held at `index`; -1 where none is held.
    int rowOfStep(std::size_t index) const;
    // The step held at `index` was taken while the free clock ran: it stopped the clock.
    bool stoppedTheFreeClock(std::size_t index) const;

    Machine &machine;
    RunControl &counters;
    StepHistory steps;
    ReplayProgress replayProgress;
    bool replaying_ = false;
    bool replayStopped = false;
};
