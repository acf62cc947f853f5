// Runs on their own thread: where they stop, what they leave to be shown, how an animated run
// waits for the window, and how a failure ends them. The built-in board runs the programs.
#include "board/link_machine.h"
#include "session/run_worker.h"
#include "tests/support/example_source.h"
#include "tests/support/fake_board.h"
#include "tests/support/model_program.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The built-in board holding a program, started: the processor stands at FETCH of row 0, as
// after "Conectar" and "Activar Start".
struct StartedBoard {
    BoardLink link{BoardLink::builtinDevice};
    // Declared after `link`, whose reference it takes: members are built in this order.
    LinkMachine machine{link};
    // Zeroed first, since the assembled program fills only the beginning of the image.
    CodeMemoryImage code{};
    MachineState now;

    // Loads the program with the clock stopped, then starts it. The state is read last, so that
    // `now` is the one the tests hand to `worker.start`. The checks are EXPECT because ASSERT
    // returns from its function, which a constructor does not allow.
    explicit StartedBoard(const std::string &source) {
        const bytes program = assemble(source);
        std::copy(program.begin(), program.end(), code.begin());
        testing::internal::CaptureStdout(); // the link's console lines
        link.stopClock();
        EXPECT_EQ(link.loadMemories(code.data(), nullptr), 0);
        EXPECT_EQ(link.finishLoad(), 0);
        EXPECT_EQ(link.stepCycle(), 0);
        EXPECT_EQ(link.activateStart(), 0);
        EXPECT_EQ(link.readState(now.data.data(), now.record.data()), 0);
        // The text is dropped, but the capture has to end here: googletest allows one capture of
        // stdout at a time.
        testing::internal::GetCapturedStdout();
    }
};

// Calls of `wake`, which the window turns into a look at the run.
struct Wakes {
    // Atomic because the run's thread adds to it while the test's thread reads it.
    std::atomic<int> count{0};
    std::function<void()> callback() {
        // Holds a pointer to this object, so a `Wakes` is declared before its worker and outlives
        // it.
        return [this] { ++count; };
    }
};

// Polls `done` on the calling thread, about once a millisecond, and gives false when the limit
// passes. The long default costs time only when a test fails.
bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// multiply.asm: ADD on row 7, STS on row 10; 44 instructions to STOP.
TEST(RunWorker, StopsWhereThePolicySaysAndLeavesTheLastState) {
    // A breakpoint or cursor stops the run before its row executes. At the cursor on row 10, 42
    // instructions are done; STS there and STOP on row 11 make the 44, and leave the PC at 12.
    const struct {
        const char *name;
        int breakpoint; // -1: none
        int cursor;     // -1: continue
        RunEnd end;
        int pc;
        std::uint64_t instructions;
    } cases[] = {
        {"to STOP", -1, -1, RunEnd::halted, 12, 44},
        {"to a breakpoint", 7, -1, RunEnd::breakpoint, 7, 7},
        {"to the cursor", -1, 10, RunEnd::cursor, 10, 42},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StartedBoard board(exampleSource("multiply.asm"));
        RunControl run;
        run.toggleBreakpoint(c.breakpoint);
        Wakes wakes;
        RunWorker worker(board.machine, run, wakes.callback());
        // The kind of run is set before the thread that follows it starts.
        c.cursor < 0 ? run.startContinue() : run.startToRow(c.cursor);
        worker.start(board.code, board.now);
        // So short a run may have ended by now: `busy` has to hold until `finish`, not just until
        // the end.
        EXPECT_TRUE(worker.busy());
        ASSERT_TRUE(waitFor([&] { return worker.ended(); }));
        EXPECT_GE(wakes.count, 1);
        EXPECT_TRUE(worker.takeState(board.now));
        EXPECT_FALSE(worker.takeState(board.now)) << "taken already";
        EXPECT_EQ(worker.finish(), StepFailure::none);
        EXPECT_FALSE(worker.busy());
        EXPECT_EQ(run.lastEnd(), c.end);
        EXPECT_EQ(board.now.record[record_byte::PC], c.pc);
        EXPECT_EQ(run.instructions(), c.instructions);
        // The STS on row 10 writes this cell, so a run stopped at row 7 or 10 still shows 0.
        EXPECT_EQ(board.now.data[0x82], c.end == RunEnd::halted ? 0x2A : 0);
        EXPECT_EQ(board.link.checkBoard(), 0) << "the link is free again";
    }
}

TEST(RunWorker, TheUsersStopEndsAnEndlessLoop) {
    StartedBoard board("loop: JMP loop\n");
    RunControl run;
    // Nobody takes a state in this test, and the run must still get past 100 instructions: at full
    // speed it does not wait for the window.
    RunWorker worker(board.machine, run, [] {});
    run.startContinue();
    worker.start(board.code, board.now);
    ASSERT_TRUE(waitFor([&] { return run.instructions() > 100; }));
    worker.stop();
    ASSERT_TRUE(waitFor([&] { return worker.ended(); }));
    EXPECT_EQ(worker.finish(), StepFailure::none);
    EXPECT_EQ(run.lastEnd(), RunEnd::stopped);
}

TEST(RunWorker, AnAnimatedRunWaitsForEachStepToBeTakenAndAStopCutsItsPause) {
    StartedBoard board("loop: JMP loop\n");
    RunControl run;
    run.setSpeed(1); // a pause of a second after each step taken
    Wakes wakes;
    RunWorker worker(board.machine, run, wakes.callback());
    run.startContinue();
    worker.start(board.code, board.now);
    ASSERT_TRUE(waitFor([&] { return wakes.count == 1; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(run.instructions(), 1u) << "no second step before the first is taken";
    // Taking the state lets the run go on to its pause of a second, where the stop finds it.
    ASSERT_TRUE(worker.takeState(board.now));
    worker.stop();
    // The limit is half the pause, so a run that slept it out would fail here.
    ASSERT_TRUE(waitFor([&] { return worker.ended(); }, 500ms)) << "the pause was not cut";
    EXPECT_EQ(worker.finish(), StepFailure::none);
    EXPECT_EQ(run.instructions(), 1u);
}

TEST(RunWorker, AFailedRequestEndsTheRunAndSaysWhichOne) {
    const struct {
        const char *name;
        StepFailure failure;
    } cases[] = {
        {"a step without reply", StepFailure::step},
        {"a state read without reply", StepFailure::stateRead},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeBoard fake;
        fake.answerEverything(bytes(288, 0));
        // An empty reply to one request makes it fail, while the others still get theirs.
        if (c.failure == StepFailure::step) {
            fake.script(17, {});
        } else {
            fake.script(1, {});
        }
        BoardLink link(fake.device(), 30ms);
        LinkMachine machine(link);
        RunControl run;
        RunWorker worker(machine, run, [] {});
        // Captured before the worker starts, since the link is used from its thread, and released
        // only after `finish`.
        testing::internal::CaptureStdout();
        run.startContinue();
        worker.start(CodeMemoryImage{}, MachineState{});
        ASSERT_TRUE(waitFor([&] { return worker.ended(); }));
        EXPECT_EQ(worker.finish(), c.failure);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(run.lastEnd(), RunEnd::failed);
        EXPECT_EQ(link.checkBoard(), 0) << "the port is released";
    }
}

} // namespace
