// The policy of runs that go on by themselves: breakpoints, the stop conditions of "continue"
// and "run to cursor", the speed of animated runs, and the cycle and instruction counters. The
// board requests and the drawing are done elsewhere. A run's thread applies the policy after every
// step while the window toggles breakpoints, changes the speed or stops the run, so everything here
// may be used from both threads at once.
#pragma once

#include "isa/state_record.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <set>

class RunRules;

// What ended the last run; `none` while one goes on or before the first. `watched`: a watched
// data cell; `stepped`: a step over or out arrived.
enum class RunEnd { none, breakpoint, cursor, halted, stopped, failed, watched, stepped };

// The speeds offered, in instructions per second; 0 is "as fast as the link allows".
constexpr std::array<int, 6> runSpeeds = {1, 2, 5, 10, 50, 0};

class RunControl {
  public:
    // A breakpoint stops a run before the instruction of that listing row (0 to 255) is
    // executed.
    void toggleBreakpoint(int row);
    void setBreakpoint(int row, bool on);
    bool hasBreakpoint(int row) const;
    std::set<int> breakpoints() const;
    void clearBreakpoints();

    void startContinue();
    void startToRow(int row);
    bool running() const { return running_; }
    // The user's stop: the run ends at once; a step already on its way changes nothing.
    void stop();
    // After one instruction step and the state read that followed it: `none` while the run
    // goes on, else why it ended. A run always takes its first step, so continuing from a
    // breakpoint leaves it; the step lands at FETCH of the next instruction (or in WAIT).
    RunEnd afterStep(const StateRecord &state);
    // The same, then the rules set, on the whole state. Most steps of a run end with nothing
    // to judge, and a batch in the model asks after every instruction: that is seen inline.
    RunEnd afterStep(const StateRecord &state, const DataMemoryImage &data) {
        const unit_phase phase = phaseOf(state);
        const int row = state[record_byte::PC];
        if (running_ && rules_ == nullptr && phase != unit_phase::wait &&
            (phase != unit_phase::fetch ||
             (row != targetRow_ && !breakpoints_[static_cast<std::size_t>(row)]))) {
            return end_;
        }
        return afterStepJudged(state, data);
    }
    // Conditions, hit counts, watched cells and step goals, judged after every step of a run;
    // null for none. The front end that sets them keeps them while it runs.
    void setRules(RunRules *rules) { rules_ = rules; }
    bool hasRules() const { return rules_ != nullptr; }
    // What `afterStep` (the first) would find on `state` in a run going on, deciding nothing:
    // where a run that looks ahead must look at the board.
    RunEnd endAt(const StateRecord &state) const;
    // A step or a state read failed: that is why the run ended, even when it was being stopped.
    void fail();
    RunEnd lastEnd() const { return end_; }
    // Loading, connecting or starting: the last run's end is no longer news.
    void forgetEnd() { end_ = RunEnd::none; }

    // Instructions per second, one of `runSpeeds`; 0 runs at full speed.
    void setSpeed(int instructionsPerSecond) { speed_ = instructionsPerSecond; }
    int speed() const { return speed_; }
    // Animated runs take one step, show it whole, then wait this long; full speed runs step
    // on and the views show the newest state now and then.
    bool animated() const { return speed_ > 0; }
    std::chrono::milliseconds pauseBetweenSteps() const;

    // Counted since the last start (or connection): what the board ran on our behalf.
    void resetCounters();
    void countCycleStep(const StateRecord &before, const StateRecord &after);
    void countInstructionStep(const StateRecord &before, const CodeMemoryImage &code);
    // What the board ran by itself (its free clock), where it can tell.
    void addCounts(std::uint64_t cycles, std::uint64_t instructions);
    // A step back: the counters as they were then.
    void setCounts(std::uint64_t cycles, std::uint64_t instructions);
    std::uint64_t cycles() const { return cycles_; }
    std::uint64_t instructions() const { return instructions_; }

  private:
    static constexpr int noRow = -1;
    static constexpr int rows = 256;

    RunEnd afterStepJudged(const StateRecord &state, const DataMemoryImage &data);
    // The first end decided wins: a stop and a breakpoint met at once give one answer.
    void end(RunEnd why);

    std::array<std::atomic<bool>, rows> breakpoints_{};
    std::atomic<bool> running_{false};
    std::atomic<int> targetRow_{noRow};
    std::atomic<RunEnd> end_{RunEnd::none};
    std::atomic<RunRules *> rules_{nullptr};
    std::atomic<int> speed_{0};
    std::atomic<std::uint64_t> cycles_{0};
    std::atomic<std::uint64_t> instructions_{0};
};
