/*
 * Decides after each step whether a run goes on, and keeps the breakpoints, the redraw pace and
 * the counters. A start sets the target row and clears the end reason; afterStep, stop or fail
 * then sets one and ends the run.
 */
#include "run_control.h"

#include "step_cycles.h"

#include <algorithm>

void RunControl::toggleBreakpoint(int row) {
    if (!breakpoints_.erase(row)) {
        breakpoints_.insert(row);
    }
}

void RunControl::startContinue() {
    startToRow(noRow);
}

void RunControl::startToRow(int row) {
    running_ = true;
    targetRow_ = row;
    end_ = RunEnd::none;
    lastRedraw_ = Clock::time_point{};
    lastDrawing_ = Clock::duration{};
}

void RunControl::stop() {
    if (running_) {
        running_ = false;
        end_ = RunEnd::stopped;
    }
}

RunEnd RunControl::afterStep(const StateRecord &state) {
    if (!running_) {
        return end_;
    }
    const int row = state[record_byte::PC];
    const UnitPhase phase = phaseOf(state);
    // The order sets the reason: WAIT wins over the target row, and that over a breakpoint on the
    // same row. Rows count only at FETCH, not in the middle of an instruction.
    if (phase == UnitPhase::wait) {
        end_ = RunEnd::halted;
    } else if (phase == UnitPhase::fetch && row == targetRow_) {
        end_ = RunEnd::cursor;
    } else if (phase == UnitPhase::fetch && hasBreakpoint(row)) {
        end_ = RunEnd::breakpoint;
    }
    running_ = end_ == RunEnd::none;
    return end_;
}

void RunControl::fail() {
    running_ = false;
    end_ = RunEnd::failed;
}

std::chrono::milliseconds RunControl::pauseBetweenSteps() const {
    // A speed of 4 gives 250 ms.
    return animated() ? std::chrono::milliseconds(1000 / speed_) : std::chrono::milliseconds(0);
}

bool RunControl::redrawDue(Clock::time_point now) {
    // Without animation, a drawing of 30 ms holds the next redraw back for at least 300 ms, so
    // slow drawing cannot take over the run.
    if (!animated() &&
        now - lastRedraw_ < std::max<Clock::duration>(redrawPeriod, 10 * lastDrawing_)) {
        return false;
    }
    lastRedraw_ = now;
    return true;
}

void RunControl::resetCounters() {
    cycles_ = 0;
    instructions_ = 0;
}

void RunControl::countCycleStep(const StateRecord &before, const StateRecord &after) {
    if (phaseOf(before) == UnitPhase::wait) {
        return; // the clock edge changes nothing in WAIT
    }
    ++cycles_;
    if (phaseOf(after) != UnitPhase::execute) {
        ++instructions_; // back at FETCH (or in WAIT after STOP): one instruction done
    }
}

void RunControl::countInstructionStep(const StateRecord &before, const CodeMemoryImage &code) {
    const unsigned edges = instructionStepCycles(before, code);
    cycles_ += edges;
    // A step of no cycles adds no instruction.
    instructions_ += edges > 0 ? 1 : 0;
}
