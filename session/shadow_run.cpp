#include "session/shadow_run.h"

#include "session/step_history.h"

#include <algorithm>

namespace {

// Instructions between two reads at most: a check every so often, and a stop's read soon after.
constexpr unsigned checkEvery = 1024;
// Time between two reads at most: the views' redraw period, so that they follow the board.
constexpr std::chrono::milliseconds readPeriod{40};

MachineState stateOf(processor &p) {
    const auto payload = state_payload(p);
    MachineState state;
    std::copy_n(payload.begin(), state.data.size(), state.data.begin());
    std::copy_n(payload.begin() + state.data.size(), state.record.size(), state.record.begin());
    return state;
}

// The model as the board is when it shows `state` at FETCH, running `code`; false where the
// model would not show that state.
bool modelOf(const MachineState &state, const CodeMemoryImage &code, processor &p) {
    const StateRecord &record = state.record;
    p.code = code;
    p.data = state.data;
    std::copy_n(record.begin() + record_byte::R0, p.r.size(), p.r.begin());
    p.ir = instructionRegister(record);
    for (const auto &[byte, at] : shown_register_bytes) {
        p.*byte = record[at];
    }
    p.switches = state.data[switches_address];
    p.buttons = state.data[buttons_address];
    p.phase = unit_phase::fetch;
    p.step = 0;
    const MachineState shown = stateOf(p);
    return shown.record == record && shown.data == state.data;
}

// The same state but for the inputs, which are the board's to tell.
bool sameButInputs(const MachineState &model, const MachineState &board) {
    for (std::size_t i = 0; i < model.data.size(); ++i) {
        if (model.data[i] != board.data[i] && i != switches_address && i != buttons_address) {
            return false;
        }
    }
    return model.record == board.record;
}

// One instruction step on the model; whether it read an input.
bool stepReadingInputs(processor &p) {
    using namespace signal_bit;
    bool readInputs = false;
    for (unsigned cycles = 0; cycles < 16 && p.phase != unit_phase::wait; ++cycles) {
        const control_word micro = current_micro(p);
        readInputs |= (micro & Wmdr) && (micro & IOmdr) &&
                      (p.mar == switches_address || p.mar == buttons_address);
        clock_cycle(p);
        if (p.phase != unit_phase::execute) {
            break;
        }
    }
    return readInputs;
}

// The steps the model ran, handed to `advance` as if each came from the board with its read: the
// history and the counters take them exactly as they take single steps.
class PredictedSteps : public Machine {
  public:
    PredictedSteps(Machine &board, const std::vector<MachineState> &states,
                   const MachineState &last, unsigned count)
        : board(board), states(states), last(last), count(count) {}

    MachineCapabilities capabilities() const override { return board.capabilities(); }
    int checkBoard() override { return 0; }
    int loadMemories(const std::uint8_t *, const std::uint8_t *) override { return 0; }
    int reset() override { return 0; }
    int start() override { return 0; }
    int stepCycle() override { return -1; }
    int stepInstruction() override { return -1; }
    int stopClock() override { return 0; }
    int enableClock() override { return 0; }
    int readState(DataMemoryImage &, StateRecord &) override { return -1; }
    int stepAndRead(bool, DataMemoryImage &data, StateRecord &record, int &readResult) override {
        ++at;
        const MachineState &shown = at == count ? last : states[at];
        data = shown.data;
        record = shown.record;
        readResult = 0;
        return 0;
    }
    const MachineRegisters *registersBeforeLastStep() const override {
        return board.registersBeforeLastStep();
    }

  private:
    Machine &board;
    const std::vector<MachineState> &states;
    const MachineState &last;
    unsigned count;
    unsigned at = 0;
};

} // namespace

void ShadowRun::begin(const CodeMemoryImage &program) {
    code = program;
    parted.reset();
    primed = false;
}

void ShadowRun::predict(const processor &from, Prediction &plan) const {
    processor p = from;
    plan.lastReadInputs = false;
    for (unsigned i = 0; i < checkEvery; ++i) {
        plan.beforeLast = p;
        const bool readInputs = stepReadingInputs(p);
        plan.states.push_back(stateOf(p));
        if (readInputs) {
            plan.lastReadInputs = true; // only the board knows what it read
            return;
        }
        if (policy.endAt(plan.states.back().record) != RunEnd::none) {
            return;
        }
    }
}

bool ShadowRun::advance(MachineState &state, StepFailure &failed, Clock::time_point until) {
    failed = StepFailure::none;
    // Rules (conditions, hit counts, watches, step goals) are judged on every step's read, and
    // some count what they judge: single steps carry such runs.
    if (parted || policy.animated() || policy.hasRules() || machine.capabilities().inProcess ||
        phaseOf(state.record) != unit_phase::fetch) {
        return false;
    }
    if (!primed) {
        // The run's first step is a single one: the model starts from a read the board has just
        // sent, not from a state shown before the run (which the free clock may have left).
        primed = true;
        return false;
    }
    processor model;
    if (!modelOf(state, code, model)) {
        parted = state.record[record_byte::PC];
        return false;
    }
    ahead.states.assign(1, state);
    predict(model, ahead);
    const auto planned = static_cast<unsigned>(ahead.states.size() - 1);
    const Clock::time_point cut = std::min(until, Clock::now() + readPeriod);
    unsigned done = 0;
    MachineState read;
    int readResult = 1;
    const int stepped = machine.stepInstructionsAndRead(
        planned, done, [&] { return policy.running() && Clock::now() < cut; }, read.data,
        read.record, readResult);
    if (stepped != 0) {
        recordUnseen(ahead, done, nullptr, state);
        failed = StepFailure::step;
        return true;
    }
    if (readResult != 0) {
        recordUnseen(ahead, done, nullptr, state);
        state.data = read.data; // what arrived
        state.record = read.record;
        failed = StepFailure::stateRead;
        return true;
    }
    MachineState expected = ahead.states[done];
    if (done == planned && ahead.lastReadInputs) {
        // The instruction again with the inputs the board showed just after it.
        processor again = ahead.beforeLast;
        again.switches = read.data[switches_address];
        again.buttons = read.data[buttons_address];
        step_instruction(again);
        expected = stateOf(again);
    }
    if (done == 0 && sameButInputs(expected, read)) {
        return true; // stopped, or out of time, before a step: the board is where it was
    }
    if (sameButInputs(expected, read)) {
        recordAgreed(ahead, done, read, state);
    } else {
        parted = read.record[record_byte::PC];
        recordUnseen(ahead, done, &read, state);
        const int row = state.fetchedRow;
        state = read;
        state.fetchedRow =
            phaseOf(read.record) == unit_phase::fetch ? read.record[record_byte::PC] : row;
    }
    policy.afterStep(state.record, state.data);
    return true;
}

void ShadowRun::recordAgreed(const Prediction &plan, unsigned done, const MachineState &read,
                             MachineState &state) {
    PredictedSteps steps(machine, plan.states, read, done);
    for (unsigned i = 0; i < done; ++i) {
        ::advance(steps, StepKind::instruction, code, state, policy,
                  StepOptions().recordedIn(history).readAlong());
    }
}

void ShadowRun::recordUnseen(const Prediction &plan, unsigned done, const MachineState *read,
                             MachineState &state) {
    for (unsigned i = 0; i < done; ++i) {
        if (history != nullptr) {
            history->prepare(StepKind::instruction, state, policy);
        }
        // What the model ran is the best count there is: the board's counts are never read.
        policy.countInstructionStep(plan.states[i].record, code);
        if (history != nullptr) {
            history->add(machine, i + 1 == done ? read : nullptr);
        }
    }
}
