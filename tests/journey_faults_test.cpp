// The free clock and what follows it, on the built-in board (which the session can follow and
// put back) and on kyrsim (which it cannot): the row marked at STOP, the counters, and going
// back over what the clock ran.
#include "board/link_machine.h"
#include "session/board_session.h"
#include "session/task_queue.h"
#include "tests/support/child_process.h"
#include "tests/support/console_capture.h"
#include "tests/support/model_program.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

// STOP at row 3; the loop never stops.
const char *const toStop = "LDI R1, 5\nLDI R2, 7\nADD R1, R2\nSTOP\n";
const char *const endless = "LDI R1, 5\nloop: ADDI R1, 1\nJMP loop\n";

struct Board {
    ConsoleCapture console; // first made, last gone: the link's lines
    std::unique_ptr<child_process> sim;
    std::unique_ptr<BoardLink> link;
    std::unique_ptr<LinkMachine> machine;
    TaskQueue queue;
    std::unique_ptr<BoardSession> session;

    Board(bool kyrsim, const char *source) {
        std::string device = BoardLink::builtinDevice;
        if (kyrsim) {
            sim = std::make_unique<child_process>(std::vector<std::string>{KYRSIM_PATH});
            device = sim->read_line().substr(std::string("kyrsim: board on ").size());
        }
        link = std::make_unique<BoardLink>(device);
        machine = std::make_unique<LinkMachine>(*link);
        session = std::make_unique<BoardSession>(
            *machine, [this](std::function<void()> t) { queue.post(std::move(t)); });
        const bytes program = assemble(source);
        CodeMemoryImage code{};
        std::copy(program.begin(), program.end(), code.begin());
        EXPECT_EQ(session->setProgram(code, "program.asm"), SessionError::none);
        EXPECT_EQ(session->connect(), SessionError::none);
        EXPECT_EQ(session->activateStart(), SessionError::none);
    }

    // The free clock on for a while (1000 Hz: some 60 cycles), followed where it can be.
    void freeClock() {
        ASSERT_EQ(session->setClock(true), SessionError::none);
        for (int i = 0; i < 6; ++i) {
            std::this_thread::sleep_for(10ms);
            session->follow();
        }
    }
};

TEST(FreeClock, AfterItsRun) {
    struct Case {
        const char *name;
        bool kyrsim;
        const char *source;
        int stepsBefore; // F10 before the clock
        bool stopClock;
        SessionMode mode;
        int row;            // marked
        bool countersKnown; // as the status bar shows them
        SessionError back;  // what a step back says
    };
    const Case cases[] = {
        // STOP reached under the clock: its row, and its words.
        {"STOP, followed", false, toStop, 0, false, SessionMode::freeClock, 3, true,
         SessionError::stepBackOverFreeClock},
        {"STOP, clock stopped", false, toStop, 0, true, SessionMode::stopped, 3, true,
         SessionError::stepBackOverFreeClock},
        {"STOP on kyrsim", true, toStop, 0, true, SessionMode::stopped, 3, false,
         SessionError::stepBackAfterFreeClock},
        // Steps taken before the clock are no step back away.
        {"STOP after a step", false, toStop, 1, true, SessionMode::stopped, 3, true,
         SessionError::stepBackOverFreeClock},
        // The step that stopped the clock is gone back over, to where the clock was.
        {"stopped in a loop", false, endless, 1, true, SessionMode::stepping, -2, true,
         SessionError::none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Board b(c.kyrsim, c.source);
        for (int i = 0; i < c.stepsBefore; ++i) {
            ASSERT_EQ(b.session->step(StepKind::instruction), SessionError::none);
        }
        b.freeClock();
        if (c.stopClock) {
            ASSERT_EQ(b.session->setClock(false), SessionError::none);
        }
        EXPECT_EQ(b.session->mode(), c.mode);
        if (c.row != -2) {
            EXPECT_EQ(b.session->markedRow(), c.row);
        }
        EXPECT_EQ(b.session->countersKnown(), c.countersKnown);
        EXPECT_EQ(b.session->stepBackRefusal(), c.back);
    }
}

// Going back over the step that stopped the clock leaves the clock stopped, one instruction
// back; the next step back would undo all the clock ran, and is refused with those words.
TEST(FreeClock, AStepBackLeavesTheClockStopped) {
    Board b(false, endless);
    ASSERT_EQ(b.session->step(StepKind::instruction), SessionError::none);
    b.freeClock();
    ASSERT_EQ(b.session->setClock(false), SessionError::none);
    const std::uint64_t instructions = b.session->runControl().instructions();
    ASSERT_GT(instructions, 5u);
    ASSERT_EQ(b.session->stepBack(StepKind::instruction), SessionError::none);
    EXPECT_EQ(b.session->mode(), SessionMode::stepping);
    const MachineState back = b.session->state();
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(b.session->follow()) << "no free clock to follow";
    DataMemoryImage data;
    StateRecord record;
    ASSERT_EQ(b.machine->readState(data, record), 0);
    EXPECT_EQ(record, back.record) << "the board stood still";
    EXPECT_LT(b.session->runControl().instructions(), instructions);
    EXPECT_GE(b.session->runControl().instructions() + 1, instructions);
    if (const int row = b.session->markedRow(); row != BoardSession::noRow) {
        const bytes program = assemble(endless);
        EXPECT_EQ(program[2 * row] << 8 | program[2 * row + 1], instructionRegister(record))
            << "the row of the instruction the clock was in";
    }
    EXPECT_EQ(b.session->stepBack(StepKind::instruction), SessionError::stepBackOverFreeClock);
    EXPECT_EQ(b.session->state().record, back.record);
    // Steps from here on can be gone back over again.
    ASSERT_EQ(b.session->step(StepKind::instruction), SessionError::none);
    EXPECT_EQ(b.session->stepBack(StepKind::instruction), SessionError::none);
}

// A program given up takes its counters with it.
TEST(FreeClock, ADroppedProgramTakesItsCountersAlong) {
    Board b(false, toStop);
    ASSERT_EQ(b.session->step(StepKind::instruction), SessionError::none);
    ASSERT_EQ(b.session->runControl().instructions(), 1u);
    b.session->dropProgram();
    EXPECT_FALSE(b.session->connected());
    EXPECT_EQ(b.session->runControl().instructions(), 0u);
    EXPECT_EQ(b.session->runControl().cycles(), 0u);
    EXPECT_EQ(b.session->markedRow(), BoardSession::noRow);
}

} // namespace
