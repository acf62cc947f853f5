// "Continue" without a window, as the run's thread carries it, each figure beside its baseline
// from the same run:
//  - the built-in board in batches inside the model, with breakpoints set and every step
//    recorded, against the bare model stepping the same program in a plain loop (goal: at least
//    20 million instructions/s and 0.5 of the bare model), and against the same run unrecorded
//    (goal: at least 0.90); single steps through the board's protocol, the path before batches,
//    for comparison;
//  - kyrsim on the pseudo-terminal and with --line-rate 115200, with the model as its shadow,
//    against single steps with a read each, the path before the shadow (goals: at least 10 times
//    on the pseudo-terminal; at least 2,000 instructions/s to a breakpoint at 115200, ending in
//    the model's state).
// Instructions are counted by the run (its counters). On the built-in board, rates are per second
// of this program's CPU time (the machine is shared: a second of its clock holds whatever other
// programs leave of it); on kyrsim, whose board runs in another process, per second of the clock.
#include "asm/assemble_text.h"
#include "bench/kyrsim_process.h"
#include "board/link_machine.h"
#include "session/run_worker.h"
#include "session/step_history.h"
#include "tests/support/step_by_step_machine.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using seconds = std::chrono::duration<double>;

CodeMemoryImage assembled(const char *source) {
    const text_assembly assembly = assemble_text(source);
    if (assembly.code != 0) {
        std::fprintf(stderr, "continue_bench: %s", assembly.diagnostics.c_str());
    }
    return assembly.image;
}

// Counts and writes for ever: ADDI, STS and a branch back, one new data memory a turn.
const char *const countingLoop = "loop: ADDI R1, 1\n"
                                 "      STS $40, R1\n"
                                 "      CPI R1, 0\n"
                                 "      BREQ wrap\n"
                                 "      JMP loop\n"
                                 "wrap: ADDI R2, 1\n"
                                 "      JMP loop\n";
constexpr int wrapRow = 5; // reached every 256 turns: 1,282 instructions
// Writes the same value for ever: its data memory never changes.
const char *const steadyLoop = "loop: LDI R2, 1\n"
                               "      STS $40, R2\n"
                               "      JMP loop\n";

// The CPU time of this program so far, all its threads.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The bare model stepping `code` for `span`, in instructions a CPU second.
double bareModelRate(const CodeMemoryImage &code, seconds span) {
    processor p;
    p.code = code;
    start(p);
    std::uint64_t instructions = 0;
    const Clock::time_point begin = Clock::now();
    const double cpuBegin = cpuSeconds();
    while (Clock::now() - begin < span) {
        for (int i = 0; i < 65536; ++i) {
            step_instruction(p);
        }
        instructions += 65536;
    }
    return static_cast<double>(instructions) / (cpuSeconds() - cpuBegin) +
           p.r[1] * 0.0; // the result is used, the loop stays
}

struct Run {
    double rate = 0;    // instructions a second
    double cpuRate = 0; // instructions a CPU second
    std::uint64_t instructions = 0;
    MachineState state;
    std::uint64_t cycles = 0;
};

MachineState started(Machine &machine, const CodeMemoryImage &code) {
    const HeldMachine held(machine);
    machine.stopClock();
    machine.loadMemories(code.data(), nullptr);
    machine.reset();
    machine.stepCycle();
    machine.start();
    MachineState state;
    machine.readState(state.data, state.record);
    return state;
}

// Continue on `machine` for `span`, or, with `breakpoint`, continues to it one after another
// for about `span`; recording into a history where `recorded`.
Run continueFor(Machine &machine, const CodeMemoryImage &code, seconds span, bool recorded,
                int breakpoint = -1) {
    RunControl control;
    control.toggleBreakpoint(200); // set, never reached
    control.toggleBreakpoint(breakpoint);
    StepHistory history;
    MachineState state = started(machine, code);
    history.restart(state.data);
    RunWorker worker(
        machine, control, [] {}, recorded ? &history : nullptr);
    Run run;
    const Clock::time_point begin = Clock::now();
    const double cpuBegin = cpuSeconds();
    do {
        control.startContinue();
        worker.start(code, state);
        if (breakpoint < 0) {
            std::this_thread::sleep_for(span);
            run.instructions = control.instructions();
            worker.stop();
        }
        worker.finish();
        worker.takeState(state);
    } while (breakpoint >= 0 && Clock::now() - begin < span);
    const double took = seconds(Clock::now() - begin).count();
    if (breakpoint >= 0) {
        run.instructions = control.instructions();
    }
    run.rate = static_cast<double>(run.instructions) / took;
    run.cpuRate = static_cast<double>(run.instructions) / (cpuSeconds() - cpuBegin);
    run.state = state;
    run.cycles = control.cycles();
    return run;
}

// The model's state after `instructions` instructions of `code`.
StateRecord modelRecordAfter(const CodeMemoryImage &code, std::uint64_t instructions) {
    processor p;
    p.code = code;
    start(p);
    for (std::uint64_t i = 0; i < instructions; ++i) {
        step_instruction(p);
    }
    const auto payload = state_payload(p);
    StateRecord record;
    std::copy_n(payload.begin() + data_memory_size, record.size(), record.begin());
    return record;
}

void builtIn(const char *what, const CodeMemoryImage &code) {
    const double bare = bareModelRate(code, seconds(1));
    BoardLink link(BoardLink::builtinDevice);
    LinkMachine batched(link);
    // Alternated, the best of three each: the machine is shared.
    double recorded = 0, unrecorded = 0;
    for (int i = 0; i < 3; ++i) {
        recorded = std::max(recorded, continueFor(batched, code, seconds(1), true).cpuRate);
        unrecorded = std::max(unrecorded, continueFor(batched, code, seconds(1), false).cpuRate);
    }
    StepByStepMachine single(link);
    const double steps = continueFor(single, code, seconds(1), true).cpuRate;
    std::fprintf(
        stderr,
        "built-in board, %s, per CPU second: continue %.1f M instr/s recorded (goal at least 20), "
        "bare model "
        "%.1f M instr/s (ratio %.2f, goal at least 0.5); unrecorded %.1f M instr/s "
        "(recorded/unrecorded %.2f, goal at least 0.90); single steps %.1f M instr/s "
        "(batches %.1f x)\n",
        what, recorded / 1e6, bare / 1e6, recorded / bare, unrecorded / 1e6, recorded / unrecorded,
        steps / 1e6, recorded / steps);
}

void onKyrsim(const char *lineRate, const CodeMemoryImage &code, seconds span) {
    const sim_process sim = start_sim(lineRate);
    if (sim.device.empty()) {
        std::fprintf(stderr, "kyrsim did not start\n");
        return;
    }
    {
        BoardLink link(sim.device);
        LinkMachine shadowed(link);
        StepByStepMachine single(link);
        const Run fast = continueFor(shadowed, code, span, true, wrapRow);
        const Run slow = continueFor(single, code, span, true);
        const bool same = fast.state.record == modelRecordAfter(code, fast.instructions);
        const bool paced = std::string(lineRate) != "0";
        std::fprintf(stderr,
                     "kyrsim --line-rate %s: continue to a breakpoint %.0f instr/s with the "
                     "shadow, %.0f instr/s single steps (ratio %.1f, goal %s); final state %s\n",
                     lineRate, fast.rate, slow.rate, fast.rate / slow.rate,
                     paced ? "at least 2000 instr/s" : "at least 10",
                     same ? "the model's" : "DIFFERS");
    }
    stop_sim(sim);
}

} // namespace

// The page's program (bench/web_bench.py): the desktop's figure beside the page's.
const char *const pageLoop = "LDI R1, 0\n"
                             "loop: ADDI R1, 1\n"
                             "JMP loop\n";

int main(int argc, char **argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    // The link's console lines would drown the figures.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        return 1;
    }
    const CodeMemoryImage code = assembled(countingLoop);
    if (only == "--page-program") {
        BoardLink link(BoardLink::builtinDevice);
        LinkMachine batched(link);
        std::fprintf(stderr, "%.0f\n",
                     continueFor(batched, assembled(pageLoop), seconds(2), true).cpuRate);
        return 0;
    }
    builtIn("a loop writing what it counts", code);
    builtIn("a loop writing one value", assembled(steadyLoop));
    if (only == "--built-in") {
        return 0;
    }
    onKyrsim("0", code, seconds(2));
    onKyrsim("115200", code, seconds(3));
    return 0;
}
