#include "session/run_slices.h"

#include "session/step_history.h"

namespace {
// Steps between two looks at the clock: a look costs more than a step on the built-in board.
constexpr unsigned stepsPerLook = 64;
} // namespace

RunSlices::RunSlices(Machine &machine, RunControl &policy, std::function<void()> wake,
                     StepHistory *history)
    : machine(machine), policy(policy), wake(std::move(wake)), history(history),
      stretch(machine, policy, history) {}

RunSlices::~RunSlices() {
    if (active) {
        finish();
    }
}

void RunSlices::start(const CodeMemoryImage &program, const MachineState &state) {
    if (active) {
        return; // one run at a time: the line is the run's
    }
    code = program;
    newest = state;
    fresh = false;
    done = false;
    failure = StepFailure::none;
    nextStep = Clock::time_point{};
    active = true;
    stretch.begin(code);
    // A line that does not open is left to the first request, which fails as it should.
    machine.hold();
    if (history != nullptr) {
        history->setBatching(true);
    }
}

bool RunSlices::takeState(MachineState &state) {
    if (!fresh) {
        return false;
    }
    state = newest;
    fresh = false;
    return true;
}

StepFailure RunSlices::finish() {
    if (active) {
        active = false;
        if (history != nullptr) {
            history->setBatching(false); // the run's last steps, before anyone hears it ended
        }
        machine.release();
    }
    return failure;
}

void RunSlices::end(StepFailure failed) {
    if (failed != StepFailure::none) {
        policy.fail();
    }
    failure = failed;
    done = true;
    wake();
}

void RunSlices::runSlice(Clock::duration time, Clock::time_point now) {
    if (!active || done) {
        return;
    }
    const Clock::time_point deadline = now + time;
    for (unsigned step = 0; policy.running(); ++step) {
        if (policy.animated() && (fresh || now < nextStep)) {
            return; // every step of an animated run is shown, then paused on
        }
        if (StepFailure failed; stretch.advance(newest, failed, deadline)) {
            fresh = fresh || failed != StepFailure::step;
            if (failed != StepFailure::none) {
                end(failed);
                return;
            }
            if (policy.running() && (now = Clock::now()) >= deadline) {
                return;
            }
            continue; // the policy had its look after every instruction
        }
        const StepFailure failed = advance(machine, StepKind::instruction, code, newest, policy,
                                           StepOptions().recordedIn(history));
        if (failed != StepFailure::step) {
            fresh = true; // after a failed read: what arrived
        }
        if (failed != StepFailure::none) {
            end(failed);
            return;
        }
        if (policy.afterStep(newest.record, newest.data) != RunEnd::none) {
            end(StepFailure::none);
            return;
        }
        if (policy.animated()) {
            nextStep = now + policy.pauseBetweenSteps();
            wake();
            return;
        }
        if (step % stepsPerLook == stepsPerLook - 1 && (now = Clock::now()) >= deadline) {
            return;
        }
    }
    end(StepFailure::none); // stopped by the user
}
