// Going back and tracing: what the step history holds and costs, and how fast replay and the
// trace are.
//  - memory: the resident memory a full history (100,000 steps) takes (goal: at most 100 MB);
//  - recording: a run on the built-in board with every step recorded (into a new history, whose
//    memory is fresh) against the same run with none, each for one second, as instructions per
//    second of CPU time (the run's thread does all the work; a second of a shared machine's
//    clock holds whatever other programs leave of it), the best of three alternated runs each
//    (goal: ratio at least 0.90);
//  - replay: going back one instruction after 1,000 on kyrsim, which replays 999 (goal: at most
//    0.5 s), and after a run of 45,000 (no goal: the cost per 1,000 the README gives);
//  - trace: kyrrun --trace of 100,000 instructions on the model, in CPU time (goal: at most 1 s).
#include "bench/kyrsim_process.h"
#include "board/board_link.h"
#include "board/link_machine.h"
#include "session/board_session.h"
#include "session/task_queue.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using seconds = std::chrono::duration<double>;

// An endless loop: LDI R2, 1; STS $40, R2; JMP 0.
const CodeMemoryImage endlessLoop = [] {
    CodeMemoryImage code{};
    const std::uint8_t words[] = {0xFA, 0x01, 0x12, 0x40, 0x38, 0x00};
    std::copy(std::begin(words), std::end(words), code.begin());
    return code;
}();

double secondsOf(const rusage &usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The CPU time of this program so far, all its threads.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return secondsOf(usage);
}

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

void startWorker(RunWorker &worker, RunControl &control, Machine &machine) {
    machine.stopClock();
    machine.loadMemories(endlessLoop.data(), nullptr);
    machine.reset();
    machine.start();
    MachineState state;
    machine.readState(state.data, state.record);
    control.resetCounters();
    control.startContinue();
    worker.start(endlessLoop, state);
}

// Instructions a CPU second of a run on the built-in board for `span`, recording into `history`
// if given.
double runSpeed(StepHistory *history, seconds span) {
    BoardLink link(BoardLink::builtinDevice);
    LinkMachine machine(link);
    RunControl control;
    RunWorker worker(
        machine, control, [] {}, history);
    const double begin = cpuSeconds();
    startWorker(worker, control, machine);
    std::this_thread::sleep_for(span);
    const std::uint64_t done = control.instructions();
    const double used = cpuSeconds() - begin;
    worker.stop();
    worker.finish();
    return static_cast<double>(done) / used;
}

void memoryAndRecording() {
    const double before = residentMegabytes();
    StepHistory history;
    BoardLink link(BoardLink::builtinDevice);
    LinkMachine machine(link);
    RunControl control;
    RunWorker worker(
        machine, control, [] {}, &history);
    startWorker(worker, control, machine);
    while (control.instructions() < 2 * StepHistory::capacity) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.stop();
    worker.finish();
    std::fprintf(stderr, "history: %zu steps held take %.1f MB resident (goal at most 100 MB)\n",
                 history.size(), residentMegabytes() - before);

    // Alternated, the best of three each: the machine is shared.
    double bare = 0, recording = 0;
    for (int i = 0; i < 3; ++i) {
        bare = std::max(bare, runSpeed(nullptr, seconds(1)));
        StepHistory recorded;
        recording = std::max(recording, runSpeed(&recorded, seconds(1)));
    }
    std::fprintf(stderr,
                 "recording: continue on the built-in board %.0f instr/CPU s recorded, %.0f "
                 "instr/CPU s not recorded (ratio %.2f, goal at least 0.90)\n",
                 recording, bare, recording / bare);
}

void replay() {
    const sim_process sim = start_sim("0");
    if (sim.device.empty()) {
        std::fprintf(stderr, "replay: kyrsim did not start\n");
        return;
    }
    {
        BoardLink link(sim.device);
        LinkMachine machine(link);
        BoardSession session(machine, [](std::function<void()> task) { task(); });
        session.setProgram(endlessLoop, "loop");
        session.connect();
        session.activateStart();
        for (int i = 0; i < 1000; ++i) {
            session.step(StepKind::instruction);
        }
        const Clock::time_point begin = Clock::now();
        const SessionError back = session.stepBack(StepKind::instruction);
        const double took = seconds(Clock::now() - begin).count();
        std::fprintf(stderr,
                     "replay: back one instruction after 1000 on kyrsim (999 replayed) took "
                     "%.3f s (goal at most 0.5 s)%s\n",
                     took, back == SessionError::none ? "" : ", FAILED");
    }
    stop_sim(sim);
}

// The replay a student meets: back one instruction after a run of 45,000 instructions (the
// README's cost per 1,000 instructions comes from here).
void replayAfterARun() {
    const sim_process sim = start_sim("0");
    if (sim.device.empty()) {
        std::fprintf(stderr, "replay after a run: kyrsim did not start\n");
        return;
    }
    {
        BoardLink link(sim.device);
        LinkMachine machine(link);
        TaskQueue queue;
        BoardSession session(machine,
                             [&queue](std::function<void()> task) { queue.post(std::move(task)); });
        session.setProgram(endlessLoop, "loop");
        session.connect();
        session.activateStart();
        session.continueRun();
        constexpr std::uint64_t wanted = 45000;
        while (session.runControl().instructions() < wanted) {
            queue.runPending(std::chrono::milliseconds(5));
            session.follow();
        }
        session.stop();
        while (session.busy()) {
            queue.runPending(std::chrono::milliseconds(5));
        }
        const std::uint64_t run = session.runControl().instructions();
        const Clock::time_point begin = Clock::now();
        const SessionError back = session.stepBack(StepKind::instruction);
        const double took = seconds(Clock::now() - begin).count();
        std::fprintf(stderr,
                     "replay: back one instruction after a run of %llu on kyrsim took %.2f s, "
                     "%.3f s per 1,000 instructions%s\n",
                     static_cast<unsigned long long>(run), took,
                     took * 1000 / static_cast<double>(run),
                     back == SessionError::none ? "" : ", FAILED");
    }
    stop_sim(sim);
}

double cpuSecondsOf(const std::string &command) {
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return secondsOf(usage);
}

void trace() {
    char dir[] = "/tmp/kyr-trace-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        return;
    }
    const std::string program = std::string(dir) + "/loop.bin";
    const std::string out = std::string(dir) + "/trace.jsonl";
    std::ofstream(program, std::ios::binary)
        .write(reinterpret_cast<const char *>(endlessLoop.data()), 6);
    // LDI 3 cycles, STS 5, JMP 3: 100,000 instructions in 366,666 cycles.
    const std::string run = std::string(KYRRUN_PATH) + " --max-cycles 366666 ";
    const double traced = cpuSecondsOf(run + "--trace " + out + " " + program + " >/dev/null");
    const double plain = cpuSecondsOf(run + program + " >/dev/null");
    std::ifstream lines(out);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line);) {
        ++count;
    }
    std::fprintf(stderr,
                 "trace: kyrrun --trace of %zu instructions took %.3f s CPU (goal at most 1 s; "
                 "untraced %.3f s)\n",
                 count, traced, plain);
    std::remove(out.c_str());
    std::remove(program.c_str());
    rmdir(dir);
}

} // namespace

int main() {
    memoryAndRecording();
    replay();
    replayAfterARun();
    trace();
}
