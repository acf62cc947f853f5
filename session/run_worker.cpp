/*
 * Carries a run on a thread of its own, which works on its own copy of the state and publishes it
 * for the front end to take. `start` clears the last run's results before the thread exists; the
 * thread holds the machine, steps until the policy or a failure ends the run, then wakes the front
 * end, and `finish` joins it and returns the failure. One mutex guards the results both sides
 * touch, and `changed` lets an animated run sleep until its state is taken or the run is stopped.
 */
#include "session/run_worker.h"

#include "session/step_history.h"

RunWorker::RunWorker(Machine &machine, RunControl &policy, std::function<void()> wake,
                     StepHistory *history)
    : machine(machine), policy(policy), wake(std::move(wake)), history(history),
      stretch(machine, policy, history) {}

RunWorker::~RunWorker() {
    if (busy()) {
        stop();
        finish();
    }
}

void RunWorker::start(const CodeMemoryImage &code, const MachineState &state) {
    if (busy()) {
        return; // one run at a time: the link is the run's
    }
    {
        const std::lock_guard<std::mutex> hold(mutex);
        published = taken = 0;
        threadEnded = false;
        failure = StepFailure::none;
        parted.reset();
    }
    stretch.begin(code);
    thread = std::thread(&RunWorker::loop, this, code, state);
}

void RunWorker::stop() {
    policy.stop();
    // Notifying under the mutex closes a gap: the waiting thread has either not tested `running`
    // yet, or is already asleep and gets the call.
    const std::lock_guard<std::mutex> hold(mutex);
    changed.notify_all();
}

bool RunWorker::ended() const {
    const std::lock_guard<std::mutex> hold(mutex);
    return threadEnded;
}

bool RunWorker::takeState(MachineState &state) {
    const std::lock_guard<std::mutex> hold(mutex);
    if (taken == published) {
        return false;
    }
    state = newest;
    taken = published;
    changed.notify_all();
    return true;
}

StepFailure RunWorker::finish() {
    // Joined before the mutex is taken, as the thread needs it to publish and to end.
    if (thread.joinable()) {
        thread.join();
    }
    const std::lock_guard<std::mutex> hold(mutex);
    return failure;
}

std::optional<std::uint8_t> RunWorker::difference() const {
    const std::lock_guard<std::mutex> hold(mutex);
    return parted;
}

void RunWorker::publish(const MachineState &state) {
    const std::lock_guard<std::mutex> hold(mutex);
    // Overwrites a state nobody took: after three publications, one `takeState` gets the third and
    // the next gets nothing.
    newest = state;
    ++published;
    // Copied so that `difference` need not read `stretch` while the thread is changing it.
    parted = stretch.difference();
}

void RunWorker::waitBetweenSteps() {
    std::unique_lock<std::mutex> hold(mutex);
    // The pause starts only once the state has been taken, and a stop cuts either wait short.
    changed.wait(hold, [this] { return taken == published || !policy.running(); });
    changed.wait_for(hold, policy.pauseBetweenSteps(), [this] { return !policy.running(); });
}

void RunWorker::loop(CodeMemoryImage code, MachineState state) {
    StepFailure failed = StepFailure::none;
    {
        // A port that does not open is left to the first request, which fails as it should.
        const HeldMachine held(machine);
        if (history != nullptr) {
            history->setBatching(true);
        }
        failed = steps(code, state);
        if (history != nullptr) {
            history->setBatching(false); // the run's last steps, before anyone hears it ended
        }
    }
    if (failed != StepFailure::none) {
        policy.fail();
    }
    {
        // Set before `wake`, so that a front end that looks at once finds the run ended.
        const std::lock_guard<std::mutex> hold(mutex);
        threadEnded = true;
        failure = failed;
    }
    wake();
}

StepFailure RunWorker::steps(const CodeMemoryImage &code, MachineState state) {
    while (policy.running()) {
        if (StepFailure failed;
            stretch.advance(state, failed, RunStretch::Clock::time_point::max())) {
            // A failed step has no new state to show.
            if (failed != StepFailure::step) {
                publish(state);
            }
            if (failed != StepFailure::none) {
                return failed;
            }
            continue; // the policy had its look after every instruction
        }
        const StepFailure failed = advance(machine, StepKind::instruction, code, state, policy,
                                           StepOptions().recordedIn(history).readAlong());
        if (failed != StepFailure::step) {
            publish(state); // after a failed read: what arrived
        }
        if (failed != StepFailure::none) {
            return failed;
        }
        if (policy.afterStep(state.record, state.data) != RunEnd::none) {
            return StepFailure::none;
        }
        if (policy.animated()) {
            wake();
            waitBetweenSteps();
        }
    }
    return StepFailure::none;
}
