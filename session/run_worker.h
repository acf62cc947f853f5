// The thread that carries a run out, so that the window never waits for the board: from the
// run's first request to its last it owns the link and holds the port open, steps instruction
// by instruction, reads the state back after each step and lets RunControl decide whether to go
// on. The window takes the newest state when it draws; an animated run waits until its step has
// been taken, then pauses.
#pragma once

#include "board_link.h"
#include "run_control.h"
#include "state_record.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// What failed when a run ended by an error.
enum class RunFailure { none, step, stateRead };

class RunWorker {
  public:
    // `wake` is called on the run's thread when the window should look: an animated step waits
    // to be taken, or the run has ended. It may only post something to the window's thread.
    RunWorker(BoardLink &link, RunControl &policy, std::function<void()> wake);
    ~RunWorker();
    RunWorker(const RunWorker &) = delete;
    RunWorker &operator=(const RunWorker &) = delete;

    // Starts the thread on a run the policy has just started, unless one is under way. `state`
    // is the state shown before the run and `code` the program in the board, which the
    // counters need.
    void start(const CodeMemoryImage &code, const StateRecord &state);
    // From `start` until `finish`: meanwhile the link is the run's, and nobody else's.
    bool busy() const { return thread.joinable(); }
    // The user's stop; the run ends after the request under way.
    void stop();
    // The thread has ended; `finish` will not wait.
    bool ended() const;
    // The newest state the run has read, if not taken yet: after a failed read, what arrived.
    bool takeState(DataMemoryImage &data, StateRecord &state);
    // Waits for the thread to end and tells what failed, if anything did.
    RunFailure finish();

  private:
    void loop(CodeMemoryImage code, StateRecord state);
    // Steps and reads until the policy ends the run or a request fails.
    RunFailure steps(const CodeMemoryImage &code, StateRecord state);
    void publish(const DataMemoryImage &data, const StateRecord &state);
    // An animated run: waits until the window has taken the step, then for the pause; a stop
    // cuts both short.
    void waitBetweenSteps();

    BoardLink &link;
    RunControl &policy;
    std::function<void()> wake;
    std::thread thread;

    mutable std::mutex mutex; // guards what follows
    std::condition_variable changed;
    DataMemoryImage newestData{};
    StateRecord newestState{};
    std::uint64_t published = 0; // states read by the run
    std::uint64_t taken = 0;     // of which the window has taken the newest
    bool threadEnded = false;
    RunFailure failure = RunFailure::none;
};
