// kyrdap's speed as an editor sees it, through the adapter's pipes:
//  - a step: from the `next` request to its `stopped` event, the median of 200, on the built-in
//    board (goal: at most 5 ms) and on kyrsim (goal: at most 20 ms);
//  - a run: `continue` to a breakpoint 1,000,000 instructions later (the 500,000th time round a
//    two-instruction loop), in instructions per second, against the same run of the session in
//    this process with the same rules (goal: ratio at least 0.90).
#include "bench/kyrsim_process.h"
#include "board/board_link.h"
#include "board/link_machine.h"
#include "session/board_session.h"
#include "session/run_rules.h"
#include "session/step_over.h"
#include "session/task_queue.h"
#include "tests/dap_client.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using json = nlohmann::json;
using milliseconds = std::chrono::duration<double, std::milli>;

// loop: ADDI R1, 1; JMP loop
const char *const loopSource = "loop:   ADDI R1, 1\n        JMP loop\n";
// Laps, not instructions: each lap runs two, so speeds are worked out as 2.0 * laps / seconds.
// Both runs stop on this count, which keeps their ratio fair.
constexpr int laps = 500000;

// mkstemp reserves a unique name by creating the file. The rename then adds the .asm ending, and
// the stream fills the renamed file. The caller has to remove it.
std::string writeLoop() {
    char name[] = "/tmp/kyrdap-bench-XXXXXX";
    const int fd = mkstemp(name);
    close(fd);
    const std::string path = std::string(name) + ".asm";
    std::rename(name, path.c_str());
    std::ofstream(path) << loopSource;
    return path;
}

// The order matters: configurationDone goes out only after the initialized event has come. The
// last wait takes in the stop that ends the launch, so callers start timing with the program
// standing still.
void launch(DapClient &dap, const std::string &program, const std::string &port) {
    dap.request("initialize", {{"adapterID", "kyr"}});
    dap.request("launch", {{"program", program}, {"port", port}});
    dap.event("initialized");
    dap.request("configurationDone");
    dap.event("stopped");
}

// Gives -1 as soon as a step brings no stopped event. With 200 sorted times the index is 100, the
// upper of the two middle values.
double medianStep(const std::string &program, const std::string &port) {
    DapClient dap({KYRDAP_PATH}, true);
    launch(dap, program, port);
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
        const auto start = Clock::now();
        dap.request("next", {{"threadId", 1}});
        if (dap.event("stopped").is_null()) {
            return -1;
        }
        times.push_back(milliseconds(Clock::now() - start).count());
    }
    dap.request("disconnect");
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double adapterRun(const std::string &program) {
    DapClient dap({KYRDAP_PATH}, true);
    launch(dap, program, "sim");
    // The breakpoint sits on the JMP, the loop's second instruction, so it is reached once a lap
    // and the hit count equals the lap count.
    dap.request("setInstructionBreakpoints",
                {{"breakpoints",
                  {{{"instructionReference", "0x01"}, {"hitCondition", std::to_string(laps)}}}}});
    const auto start = Clock::now();
    dap.request("continue", {{"threadId", 1}});
    // The long timeout leaves room for a slow run; if it passes with no stop, the null event makes
    // the result 0.
    const json stopped = dap.event("stopped", std::chrono::milliseconds(120000));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    dap.request("disconnect");
    return stopped.is_null() ? 0 : 2.0 * laps / seconds;
}

// Makes adapterRun's run without the pipes: the same loop, breakpoint place and hit count, on the
// built-in board. This thread must also drain the queue, since the session hands its tasks to it.
double sessionRun() {
    RunRules rules;
    BoardLink link{BoardLink::builtinDevice};
    LinkMachine machine{link};
    TaskQueue queue;
    // The session holds references to the machine and the queue, so it is declared after them and
    // destroyed before them.
    BoardSession session{machine, [&queue](std::function<void()> t) { queue.post(std::move(t)); }};
    CodeMemoryImage code{};
    // Hand-assembled, two bytes an instruction, and must stay the same program as loopSource. The
    // rest of the image stays zero.
    const std::uint8_t words[] = {0xC1, 0x01, 0x38, 0x00}; // ADDI R1, 1; JMP 0
    std::copy(std::begin(words), std::end(words), code.begin());
    session.setProgram(code, "loop");
    session.connect();
    session.activateStart();
    RunRules::Breakpoint breakpoint;
    breakpoint.row = 1;
    std::string error;
    breakpoint.hits = *HitCondition::parse(std::to_string(laps), error);
    rules.setBreakpoints({breakpoint});
    const auto start = Clock::now();
    continueRun(session, rules);
    // The session's posted tasks run only inside runPending, so waiting here without calling it
    // would leave them undone.
    while (session.busy()) {
        queue.runPending(std::chrono::milliseconds(1));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // A run that ended for another reason did not cover the full count, so it gives 0 instead of a
    // false speed.
    return session.runControl().lastEnd() == RunEnd::breakpoint ? 2.0 * laps / seconds : 0;
}

} // namespace

int main() {
    const std::string program = writeLoop();
    const double builtIn = medianStep(program, "sim");
    std::printf("next to stopped, built-in board: %.3f ms (goal: at most 5 ms)\n", builtIn);
    const sim_process sim = start_sim("0");
    // An empty device name means the simulator did not start; its measurement is left out and the
    // others still run.
    if (!sim.device.empty()) {
        const double onKyrsim = medianStep(program, sim.device);
        std::printf("next to stopped, kyrsim: %.3f ms (goal: at most 20 ms)\n", onKyrsim);
        stop_sim(sim);
    }
    const double baseline = sessionRun();
    const double adapter = adapterRun(program);
    std::printf("continue to a breakpoint 1,000,000 instructions on: %.0f instructions/s through "
                "kyrdap, %.0f in the session here; ratio %.2f (goal: at least 0.90)\n",
                adapter, baseline, baseline > 0 ? adapter / baseline : 0.0);
    // Each launch above reads this file, so it goes only after the last one.
    std::remove(program.c_str());
    return 0;
}
