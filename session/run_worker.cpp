#include "run_worker.h"

RunWorker::RunWorker(BoardLink &link, RunControl &policy, std::function<void()> wake)
    : link(link), policy(policy), wake(std::move(wake)) {}

RunWorker::~RunWorker() {
    if (busy()) {
        stop();
        finish();
    }
}

void RunWorker::start(const CodeMemoryImage &code, const StateRecord &state) {
    if (busy()) {
        return; // one run at a time: the link is the run's
    }
    {
        const std::lock_guard<std::mutex> hold(mutex);
        published = taken = 0;
        threadEnded = false;
        failure = RunFailure::none;
    }
    thread = std::thread(&RunWorker::loop, this, code, state);
}

void RunWorker::stop() {
    policy.stop();
    const std::lock_guard<std::mutex> hold(mutex);
    changed.notify_all();
}

bool RunWorker::ended() const {
    const std::lock_guard<std::mutex> hold(mutex);
    return threadEnded;
}

bool RunWorker::takeState(DataMemoryImage &data, StateRecord &state) {
    const std::lock_guard<std::mutex> hold(mutex);
    if (taken == published) {
        return false;
    }
    data = newestData;
    state = newestState;
    taken = published;
    changed.notify_all();
    return true;
}

RunFailure RunWorker::finish() {
    if (thread.joinable()) {
        thread.join();
    }
    const std::lock_guard<std::mutex> hold(mutex);
    return failure;
}

void RunWorker::publish(const DataMemoryImage &data, const StateRecord &state) {
    const std::lock_guard<std::mutex> hold(mutex);
    newestData = data;
    newestState = state;
    ++published;
}

void RunWorker::waitBetweenSteps() {
    std::unique_lock<std::mutex> hold(mutex);
    changed.wait(hold, [this] { return taken == published || !policy.running(); });
    changed.wait_for(hold, policy.pauseBetweenSteps(), [this] { return !policy.running(); });
}

void RunWorker::loop(CodeMemoryImage code, StateRecord state) {
    RunFailure failed = RunFailure::none;
    {
        // A port that does not open is left to the first request, which fails as it should.
        const held_port held(link);
        failed = steps(code, state);
    }
    if (failed != RunFailure::none) {
        policy.fail();
    }
    {
        const std::lock_guard<std::mutex> hold(mutex);
        threadEnded = true;
        failure = failed;
    }
    wake();
}

RunFailure RunWorker::steps(const CodeMemoryImage &code, StateRecord state) {
    DataMemoryImage data{};
    while (policy.running()) {
        const StateRecord before = state;
        if (link.stepInstruction() != 0) {
            return RunFailure::step;
        }
        policy.countInstructionStep(before, code);
        const bool read = link.readState(data.data(), state.data()) == 0;
        publish(data, state);
        if (!read) {
            return RunFailure::stateRead;
        }
        if (policy.afterStep(state) != RunEnd::none) {
            return RunFailure::none;
        }
        if (policy.animated()) {
            wake();
            waitBetweenSteps();
        }
    }
    return RunFailure::none;
}
