// "Continue" in the real main window against kyrsim and against the built-in board, under a real
// event loop: instructions per second, redraws per second, the longest time the loop had to wait,
// and how soon a stop takes effect. The baseline, measured in the same run, is the bare link:
// step + state read in a plain loop with no window, each request opening the port.
#include "bench/kyrsim_process.h"
#include "board/board_link.h"
#include "tests/gui/gui_support.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
using seconds = std::chrono::duration<double>;

class BenchApp : public wxApp {
  public:
    bool OnInit() override { return true; }
};

// The program: an endless loop of two instructions.
const CodeMemoryImage endlessLoop = [] {
    CodeMemoryImage code{};
    code[0] = 0xFA; // LDI R2, 1
    code[1] = 0x01;
    code[2] = 0x38; // JMP 0
    code[3] = 0x00;
    return code;
}();

double bareStepsPerSecond(const std::string &device, seconds span) {
    BoardLink link(device);
    std::uint8_t data[256], state[32];
    link.loadMemories(endlessLoop.data(), nullptr);
    link.finishLoad();
    link.activateStart();
    long steps = 0;
    const Clock::time_point begin = Clock::now();
    while (Clock::now() - begin < span) {
        if (link.stepInstruction() != 0 || link.readState(data, state) != 0) {
            return -1;
        }
        ++steps;
    }
    return steps / seconds(Clock::now() - begin).count();
}

struct RunFigures {
    double instructionsPerSecond;
    double redrawsPerSecond;
    double longestWaitMs; // the longest gap between two ticks of a 5 ms timer
    double stopMs;        // from the stop's timer tick to the end of the run
};

RunFigures windowRun(const std::string &device, seconds span) {
    DebuggerWindow w(device, true, std::chrono::milliseconds(1000));
    w->session().setProgram(endlessLoop, "loop.bin");
    w->click(w->connectButton());
    w->click(w->startButton());
    takeMessages();

    RunFigures figures{};
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    wxTimer ticker, stopper;
    Clock::time_point lastTick{}, stopAsked{}, ended{};
    double longest = 0;
    // The waits are measured from the start of the run until a while after its end, so that
    // starting and ending count too.
    ticker.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, seconds(now - lastTick).count());
        lastTick = now;
        if (stopAsked != Clock::time_point{} && ended == Clock::time_point{} && !w->running()) {
            ended = now;
            figures.stopMs = seconds(now - stopAsked).count() * 1e3;
        }
        if (ended != Clock::time_point{} && now - ended > std::chrono::milliseconds(300)) {
            loop.Exit();
        }
    });
    std::size_t logLines = 0;
    std::uint64_t instructions = 0;
    stopper.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        instructions = w->run().instructions();
        logLines = w->logLines().size();
        stopAsked = Clock::now();
        w->command(stopRunId); // what Esc does
    });
    const std::size_t linesBefore = w->logLines().size();
    ticker.Start(5);
    lastTick = Clock::now();
    w->command(continueId);
    stopper.StartOnce(static_cast<int>(span.count() * 1000));
    loop.Run();
    figures.instructionsPerSecond = static_cast<double>(instructions) / span.count();
    figures.redrawsPerSecond = static_cast<double>(logLines - linesBefore) / span.count();
    figures.longestWaitMs = longest * 1e3;
    return figures;
}

void report(const char *name, const std::string &device, seconds span) {
    const double bare = bareStepsPerSecond(device, seconds(1));
    const RunFigures run = windowRun(device, span);
    std::fprintf(stderr,
                 "%s: continue %.0f instr/s, bare link %.0f steps/s (ratio %.2f); %.1f redraws/s "
                 "(goal at most 25); longest wait of the event loop %.0f ms (goal under 50); "
                 "stop took effect after %.0f ms (goal under 100)\n",
                 name, run.instructionsPerSecond, bare, run.instructionsPerSecond / bare,
                 run.redrawsPerSecond, run.longestWaitMs, run.stopMs);
}

} // namespace

int main(int argc, char **argv) {
    // The link's console lines would drown the figures.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        return 1;
    }
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "run_bench: no display (bench/run starts it under xvfb-run)\n");
        return 1;
    }
    installMessageRecorder();
    {
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        const sim_process fast = start_sim("0");
        report("pseudo-terminal (goal: at least 20000 instr/s)", fast.device, seconds(2));
        stop_sim(fast);
        const sim_process paced = start_sim("115200");
        report("--line-rate 115200 (goal: at least 0.9 of the bare link, 35 instr/s)", paced.device,
               seconds(3));
        stop_sim(paced);
        report("built-in board (goal: at least 4 million instr/s)", BoardLink::builtinDevice,
               seconds(2));
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
