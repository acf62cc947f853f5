/*
 * Decides when a run ends and keeps its counts. A start sets the target row and clears the last
 * end; after a step the state is tested for WAIT, then the target row, then a breakpoint, and the
 * rules are asked only when none of these ended the run. Those ends go through `end`, which keeps
 * the first reason, while `fail` overrides it. The shared fields are separate atomics with no lock
 * around them, so the order in which they are written matters.
 */
#include "session/run_control.h"

#include "session/run_rules.h"
#include "sim/step_cycles.h"

#include <algorithm>

namespace {
bool isRow(int row, int rows) {
    return row >= 0 && row < rows;
}
} // namespace

void RunControl::toggleBreakpoint(int row) {
    if (isRow(row, rows)) {
        std::atomic<bool> &mark = breakpoints_[static_cast<std::size_t>(row)];
        mark = !mark; // only the window toggles
    }
}

void RunControl::setBreakpoint(int row, bool on) {
    if (isRow(row, rows)) {
        breakpoints_[static_cast<std::size_t>(row)] = on;
    }
}

bool RunControl::hasBreakpoint(int row) const {
    return isRow(row, rows) && breakpoints_[static_cast<std::size_t>(row)];
}

std::set<int> RunControl::breakpoints() const {
    std::set<int> rowsSet;
    for (int row = 0; row < rows; ++row) {
        if (hasBreakpoint(row)) {
            rowsSet.insert(row);
        }
    }
    return rowsSet;
}

void RunControl::clearBreakpoints() {
    for (std::atomic<bool> &mark : breakpoints_) {
        mark = false;
    }
}

void RunControl::startContinue() {
    startToRow(noRow);
}

void RunControl::startToRow(int row) {
    // `running_` is set last, so that a thread that sees the run going also finds its target and
    // no old end.
    targetRow_ = row;
    end_ = RunEnd::none;
    running_ = true;
}

void RunControl::end(RunEnd why) {
    RunEnd undecided = RunEnd::none;
    // Takes effect only while `end_` is still `none`: a breakpoint found just after a stop leaves
    // `stopped` in place.
    end_.compare_exchange_strong(undecided, why);
    running_ = false;
}

void RunControl::stop() {
    if (running_) {
        end(RunEnd::stopped);
    }
}

RunEnd RunControl::afterStep(const StateRecord &state) {
    if (!running_) {
        return end_;
    }
    const int row = state[record_byte::PC];
    const unit_phase phase = phaseOf(state);
    if (phase == unit_phase::wait) {
        end(RunEnd::halted);
    } else if (phase == unit_phase::fetch && row == targetRow_) {
        end(RunEnd::cursor);
    } else if (phase == unit_phase::fetch && hasBreakpoint(row)) {
        end(RunEnd::breakpoint);
    }
    return end_;
}

RunEnd RunControl::afterStepJudged(const StateRecord &state, const DataMemoryImage &data) {
    const RunEnd plain = afterStep(state);
    // Read once, since the other thread may change the pointer between the test and the call.
    RunRules *const rules = rules_;
    if (plain != RunEnd::none || rules == nullptr) {
        return plain;
    }
    const RunEnd judged = rules->judge(state, data);
    if (judged != RunEnd::none) {
        end(judged);
    }
    // Not `judged`: a stop may have come in while the rules were judging, and then that is the
    // answer.
    return end_;
}

RunEnd RunControl::endAt(const StateRecord &state) const {
    const int row = state[record_byte::PC];
    const unit_phase phase = phaseOf(state);
    if (phase == unit_phase::wait) {
        return RunEnd::halted;
    }
    if (phase == unit_phase::fetch && (row == targetRow_ || hasBreakpoint(row))) {
        return row == targetRow_ ? RunEnd::cursor : RunEnd::breakpoint;
    }
    return RunEnd::none;
}

void RunControl::fail() {
    // A plain store, unlike `end`, so that it replaces a reason already recorded.
    end_ = RunEnd::failed;
    running_ = false;
}

std::chrono::milliseconds RunControl::pauseBetweenSteps() const {
    const int speed = speed_;
    // Whole milliseconds: a speed of 50 gives 20, and 0 must not reach the division.
    return speed > 0 ? std::chrono::milliseconds(1000 / speed) : std::chrono::milliseconds(0);
}

void RunControl::resetCounters() {
    cycles_ = 0;
    instructions_ = 0;
}

void RunControl::countCycleStep(const StateRecord &before, const StateRecord &after) {
    if (phaseOf(before) == unit_phase::wait) {
        return; // the clock edge changes nothing in WAIT
    }
    ++cycles_;
    if (phaseOf(after) != unit_phase::execute) {
        ++instructions_; // back at FETCH (or in WAIT after STOP): one instruction done
    }
}

void RunControl::countInstructionStep(const StateRecord &before, const CodeMemoryImage &code) {
    const unsigned edges = instructionStepCycles(before, code);
    cycles_ += edges;
    instructions_ += edges > 0 ? 1 : 0;
}

void RunControl::addCounts(std::uint64_t cycles, std::uint64_t instructions) {
    cycles_ += cycles;
    instructions_ += instructions;
}

void RunControl::setCounts(std::uint64_t cycles, std::uint64_t instructions) {
    cycles_ = cycles;
    instructions_ = instructions;
}
