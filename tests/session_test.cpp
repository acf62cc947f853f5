// The session with no window, on the built-in board: what each command does in each state, and
// what the observers hear. Every front end relies on these rows.
#include "board/link_machine.h"
#include "session/board_session.h"
#include "session/session_texts.h"
#include "session/task_queue.h"
#include "session/timing_cycles.h"
#include "tests/support/child_process.h"
#include "tests/support/example_source.h"
#include "tests/support/fake_board.h"
#include "tests/support/files.h"
#include "tests/support/model_program.h"
#include "tests/support/run_process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct Heard : SessionObserver {
    std::vector<SessionError> failures;
    std::vector<SessionNotice> notices;
    int states = 0, runsEnded = 0;
    void stateChanged() override { ++states; }
    void runEnded(RunEnd) override { ++runsEnded; }
    void failed(SessionError e) override { failures.push_back(e); }
    void notice(SessionNotice n) override { notices.push_back(n); }
};

// A session on the built-in board with `source` loaded and connected: the control unit waits
// for "Activar Start".
struct Connected {
    BoardLink link;
    LinkMachine machine{link};
    TaskQueue queue;
    BoardSession session{machine, [this](std::function<void()> t) { queue.post(std::move(t)); }};
    Heard heard;

    // On another board (a kyrsim's line) where given; `connect` false leaves it to the test.
    explicit Connected(const std::string &source,
                       const std::string &device = BoardLink::builtinDevice, bool connect = true)
        : link(device) {
        const bytes program = assemble(source);
        CodeMemoryImage code{};
        std::copy(program.begin(), program.end(), code.begin());
        session.addObserver(&heard);
        EXPECT_EQ(session.setProgram(code, "program.asm"), SessionError::none);
        if (connect) {
            EXPECT_EQ(session.connect(), SessionError::none);
        }
    }

    // Lets a run's news reach this thread until the run is over.
    bool waitForRunEnd(std::chrono::milliseconds limit = 10s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (session.busy()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            queue.runPending(5ms);
        }
        return true;
    }
    std::uint8_t reg(unsigned r) const { return session.state().record[record_byte::R0 + r]; }
    std::uint8_t pc() const { return session.state().record[record_byte::PC]; }
};

TEST(Session, AfterConnectingTheProgramWaitsForStart) {
    Connected c(exampleSource("multiply.asm"));
    EXPECT_EQ(c.session.mode(), SessionMode::waitingStart);
    EXPECT_EQ(c.session.markedRow(), BoardSession::noRow);
    // A step there says why nothing moved.
    EXPECT_EQ(c.session.step(StepKind::instruction), SessionError::waitingForStart);
    EXPECT_EQ(c.heard.failures, std::vector<SessionError>{SessionError::waitingForStart});
    EXPECT_EQ(c.session.mode(), SessionMode::waitingStart);
}

// Continue and run-to-cursor in the waiting state start the program first, then run; where
// they stop, the listing's mark and the counters follow one rule.
TEST(Session, RunsFromTheWaitingStateStartTheProgramFirst) {
    const struct {
        const char *name;
        int breakpoint; // -1: none
        int cursor;     // -1: continue
        RunEnd end;
        int marked;
        std::uint64_t instructions;
    } cases[] = {
        {"to STOP", -1, -1, RunEnd::halted, 11, 44},
        {"to a breakpoint", 7, -1, RunEnd::breakpoint, 7, 7},
        {"to the cursor", -1, 10, RunEnd::cursor, 10, 42},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.name);
        Connected c(exampleSource("multiply.asm"));
        c.session.toggleBreakpoint(t.breakpoint);
        const SessionError started =
            t.cursor < 0 ? c.session.continueRun() : c.session.runToRow(t.cursor);
        EXPECT_EQ(started, SessionError::none);
        EXPECT_EQ(c.heard.notices, std::vector<SessionNotice>{SessionNotice::started});
        ASSERT_TRUE(c.waitForRunEnd());
        EXPECT_EQ(c.heard.runsEnded, 1);
        EXPECT_EQ(c.session.runControl().lastEnd(), t.end);
        EXPECT_EQ(c.session.markedRow(), t.marked);
        EXPECT_EQ(c.session.runControl().instructions(), t.instructions);
        EXPECT_EQ(c.session.mode(),
                  t.end == RunEnd::halted ? SessionMode::stopped : SessionMode::stepping);
        if (t.end == RunEnd::halted) {
            EXPECT_EQ(c.reg(3), 0x2A);
            EXPECT_EQ(c.session.state().data[0x82], 0x2A);
        }
    }
}

TEST(Session, TheCursorRowStaysUntilAnotherIsChosen) {
    Connected c("loop: ADDI R1, 1\nJMP loop\n");
    c.session.activateStart();
    ASSERT_EQ(c.session.runToRow(1), SessionError::none);
    ASSERT_TRUE(c.waitForRunEnd());
    EXPECT_EQ(c.pc(), 1);
    c.session.step(StepKind::instruction);
    EXPECT_EQ(c.session.cursor(), 1) << "the mark moved; the chosen row did not";
}

// Loading, connecting, starting and stepping make the last run's end old news.
TEST(Session, TheLastEndIsForgottenByLoadConnectAndStart) {
    const struct {
        const char *name;
        std::function<void(BoardSession &)> command;
    } cases[] = {
        {"start", [](BoardSession &s) { s.activateStart(); }},
        {"step", [](BoardSession &s) { s.step(StepKind::instruction); }},
        {"connect", [](BoardSession &s) { s.connect(); }},
        {"load", [](BoardSession &s) { s.setProgram(CodeMemoryImage{}, "other.asm"); }},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.name);
        Connected c("STOP\n");
        c.session.continueRun();
        ASSERT_TRUE(c.waitForRunEnd());
        ASSERT_EQ(c.session.runControl().lastEnd(), RunEnd::halted);
        t.command(c.session);
        EXPECT_EQ(c.session.runControl().lastEnd(), RunEnd::none);
    }
}

// While a run holds the board, nothing else reaches it: commands are refused with a reason,
// and a data edit waits for the run's end, then goes to the board.
TEST(Session, ARunHoldsTheBoardAndAnEditWaitsForItsEnd) {
    Connected c("loop: JMP loop\n");
    ASSERT_EQ(c.session.continueRun(), SessionError::none);
    ASSERT_TRUE(c.session.busy());
    const struct {
        const char *name;
        std::function<SessionError(BoardSession &)> command;
    } refused[] = {
        {"connect", [](BoardSession &s) { return s.connect(); }},
        {"step", [](BoardSession &s) { return s.step(StepKind::cycle); }},
        {"start", [](BoardSession &s) { return s.activateStart(); }},
        {"clock", [](BoardSession &s) { return s.setClock(true); }},
        {"load", [](BoardSession &s) { return s.setProgram(CodeMemoryImage{}, "x"); }},
        {"data", [](BoardSession &s) { return s.setData(DataMemoryImage{}); }},
        {"another run", [](BoardSession &s) { return s.continueRun(); }},
    };
    for (const auto &t : refused) {
        EXPECT_EQ(t.command(c.session), SessionError::busy) << t.name;
    }
    EXPECT_EQ(c.session.editData(5, 0x5A), SessionError::none);
    c.session.stop();
    ASSERT_TRUE(c.waitForRunEnd());
    EXPECT_EQ(c.session.runControl().lastEnd(), RunEnd::stopped);
    EXPECT_EQ(c.session.state().data[5], 0x5A);
    EXPECT_TRUE(c.session.dataLoaded());
    c.session.step(StepKind::instruction);
    EXPECT_EQ(c.session.state().data[5], 0x5A) << "the board got it";
}

// A data file is a new state, and a cell written by hand an edit of one cell, which the views
// hear of as they do of a read: each is told once the session holds it.
TEST(Session, DataLoadedOrEditedIsTold) {
    Connected c("loop: JMP loop\n");
    struct Cell : SessionObserver {
        const BoardSession *session = nullptr;
        std::vector<int> told; // the cell's value at each telling; an edit's negated
        void stateChanged() override { told.push_back(session->state().data[7]); }
        void dataEdited(unsigned address) override {
            told.push_back(-session->state().data[address]);
        }
    } cell;
    cell.session = &c.session;
    c.session.addObserver(&cell);
    const struct {
        const char *name;
        std::function<SessionError(BoardSession &)> command;
        int told;
    } changes[] = {
        {"file",
         [](BoardSession &s) {
             DataMemoryImage data{};
             data[7] = 0x42;
             return s.setData(data);
         },
         0x42},
        {"cell", [](BoardSession &s) { return s.editData(7, 0x43); }, -0x43},
    };
    for (const auto &t : changes) {
        cell.told.clear();
        EXPECT_EQ(t.command(c.session), SessionError::none) << t.name;
        ASSERT_FALSE(cell.told.empty()) << t.name;
        EXPECT_EQ(cell.told.front(), t.told) << t.name;
    }
}

// The free clock of the built-in board can be followed: counters, display and the mark.
TEST(Session, TheFreeClockIsFollowedOnTheBuiltInBoard) {
    Connected c(counting_program);
    c.session.activateStart();
    ASSERT_EQ(c.session.setClock(true), SessionError::none);
    EXPECT_EQ(c.session.mode(), SessionMode::freeClock);
    EXPECT_TRUE(c.session.countersKnown());
    std::this_thread::sleep_for(50ms); // 1000 Hz: about 50 cycles
    ASSERT_TRUE(c.session.follow());
    EXPECT_GT(c.session.runControl().cycles(), 10u);
    EXPECT_GT(c.session.runControl().instructions(), 2u);
    EXPECT_NE(c.session.state().data[0x82], 0) << "the display follows";
    ASSERT_EQ(c.session.setClock(false), SessionError::none);
    EXPECT_EQ(c.session.mode(), SessionMode::stepping);
    EXPECT_EQ(phaseOf(c.session.state().record), unit_phase::fetch);
    EXPECT_EQ(c.session.markedRow(), c.pc()) << "the mark is where the clock stopped";
}

// Two steps and a run: one path, the same counters.
TEST(Session, AStepAndARunCountAlike) {
    Connected a(exampleSource("multiply.asm"));
    a.session.activateStart();
    for (int i = 0; i < 44; ++i) {
        ASSERT_EQ(a.session.step(StepKind::instruction), SessionError::none) << i;
    }
    Connected b(exampleSource("multiply.asm"));
    b.session.continueRun();
    ASSERT_TRUE(b.waitForRunEnd());
    EXPECT_EQ(a.session.runControl().instructions(), b.session.runControl().instructions());
    EXPECT_EQ(a.session.runControl().cycles(), b.session.runControl().cycles());
    EXPECT_EQ(a.session.state().record, b.session.state().record);
    EXPECT_EQ(a.session.markedRow(), b.session.markedRow());
}

// Another program holding the port for a while (kyrrun on the same kyrsim) is not a lost board:
// the program and the connection stay, the status line says why, the next check tries again.
TEST(Session, APortHeldElsewhereIsNotALostBoard) {
    FakeBoard fake;
    fake.answerEverything(bytes(288, 0));
    BoardLink link(fake.device(), std::chrono::milliseconds(100));
    LinkMachine machine(link);
    TaskQueue queue;
    BoardSession session(machine, [&queue](std::function<void()> t) { queue.post(std::move(t)); });
    Heard heard;
    session.addObserver(&heard);
    session.setProgram(CodeMemoryImage{}, "program.asm");
    ASSERT_EQ(session.connect(), SessionError::none);
    {
        BoardLink other(fake.device());
        ASSERT_TRUE(other.holdPort());
        session.checkPresence();
        EXPECT_TRUE(session.connected());
        EXPECT_EQ(heard.notices, std::vector<SessionNotice>{SessionNotice::portHeldElsewhere});
    }
    session.checkPresence();
    EXPECT_TRUE(session.connected());
    EXPECT_TRUE(session.hasProgram());
}

TEST(Session, CommandsWithoutABoardAreRefused) {
    BoardLink link("/dev/kyr-none");
    LinkMachine machine(link);
    TaskQueue queue;
    BoardSession session(machine, [&queue](std::function<void()> t) { queue.post(std::move(t)); });
    testing::internal::CaptureStdout();
    EXPECT_EQ(session.step(StepKind::cycle), SessionError::notConnected);
    EXPECT_EQ(session.continueRun(), SessionError::notConnected);
    EXPECT_EQ(session.activateStart(), SessionError::notConnected);
    EXPECT_EQ(session.connect(), SessionError::portMissing);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(session.mode(), SessionMode::disconnected);
}

// A kyrsim of the test's own: a board on a line that other programs can reach too.
struct Kyrsim {
    child_process process{{KYRSIM_PATH}};
    std::string device = process.read_line().substr(std::string("kyrsim: board on ").size());
};

// What a program that takes no claim (a script, a terminal) may do between two of our
// requests: load its own program and run it to its STOP.
void runElsewhere(const std::string &device, const std::string &source) {
    const bytes program = assemble(source);
    BoardLink link(device);
    LinkMachine other(link);
    other.stopClock();
    ASSERT_EQ(other.loadMemories(program.data(), nullptr), 0);
    ASSERT_EQ(other.reset(), 0);
    ASSERT_EQ(other.start(), 0);
    RunTally tally;
    DataMemoryImage data;
    StateRecord record;
    ASSERT_EQ(other.runToStop(1000, tally, data, record), 0);
    ASSERT_TRUE(tally.stopped);
}

// While connected the board is ours: another debugger and kyrrun are refused and send nothing,
// and our steps go on where they were. Once we let go, the board serves the next one.
TEST(Session, AClaimedBoardIsLeftAlone) {
    Kyrsim sim;
    Connected ours(exampleSource("multiply.asm"), sim.device);
    ours.session.activateStart();
    temp_dir dir;
    write_file(dir.file("other.asm"), "LDI R5, 9\nSTOP\n");
    Connected another(exampleSource("multiply.asm"), sim.device, false);
    const std::string claimed = "La placa está en uso por otro depurador";
    EXPECT_EQ(errorText(SessionError::boardClaimed).text, claimed);
    const struct {
        const char *name;
        std::function<void()> tryIt;
    } claimants[] = {
        {"another debugger",
         [&] {
             EXPECT_EQ(another.session.connect(), SessionError::boardClaimed);
             EXPECT_EQ(another.heard.failures,
                       std::vector<SessionError>{SessionError::boardClaimed});
             EXPECT_FALSE(another.session.connected());
         }},
        {"another debugger turning to it with Cambiar",
         [&] {
             FakeBoard elsewhere;
             another.session.setDevice(elsewhere.device());
             ASSERT_EQ(another.session.connect(), SessionError::none);
             EXPECT_EQ(another.session.setDevice(sim.device), SessionError::boardClaimed);
             EXPECT_EQ(another.heard.failures,
                       std::vector<SessionError>{SessionError::boardClaimed});
             EXPECT_FALSE(another.session.connected());
         }},
        {"kyrrun",
         [&] {
             const process_result r =
                 run_process({KYRRUN_PATH, "--device", sim.device, dir.file("other.asm")});
             EXPECT_EQ(r.exit_code, 4);
             EXPECT_NE(r.out.find(claimed), std::string::npos) << r.out;
             EXPECT_EQ(r.err.find("Abierto puerto"), std::string::npos) << r.err;
         }},
    };
    for (const auto &c : claimants) {
        SCOPED_TRACE(c.name);
        another.heard.failures.clear();
        c.tryIt();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(ours.session.step(StepKind::instruction), SessionError::none);
        }
        EXPECT_TRUE(ours.heard.failures.empty());
    }
    ASSERT_EQ(ours.session.continueRun(), SessionError::none);
    ASSERT_TRUE(ours.waitForRunEnd());
    EXPECT_EQ(ours.reg(3), 0x2A) << "our program ran undisturbed";

    ours.session.disconnect();
    EXPECT_EQ(another.session.connect(), SessionError::none);
    another.session.disconnect();
    const process_result r =
        run_process({KYRRUN_PATH, "--device", sim.device, dir.file("other.asm")});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
}

// A program that takes no claim loads and runs its own between our commands: the next command
// finds it out, the views keep our last state, and nothing steps until we connect again.
TEST(Session, AnotherProgramsUseOfTheBoardIsFoundOut) {
    const auto steps = [](StepKind kind, int n) {
        return [kind, n](BoardSession &s) {
            s.activateStart();
            for (int i = 0; i < n; ++i) {
                s.step(kind);
            }
        };
    };
    const struct {
        const char *name;
        std::function<void(BoardSession &)> before; // where our program is meanwhile
        std::function<void(Connected &)> next;      // our command after the other's use
    } cases[] = {
        {"between two instructions", steps(StepKind::instruction, 3),
         [](Connected &c) { c.session.step(StepKind::instruction); }},
        {"between two cycles", steps(StepKind::cycle, 2),
         [](Connected &c) { c.session.step(StepKind::cycle); }},
        {"after our STOP",
         [](BoardSession &s) {
             s.activateStart();
             while (s.mode() != SessionMode::stopped &&
                    s.step(StepKind::instruction) == SessionError::none) {
             }
         },
         [](Connected &c) { c.session.step(StepKind::instruction); }},
        {"before Activar Start", [](BoardSession &) {},
         [](Connected &c) { c.session.activateStart(); }},
        {"before a run", steps(StepKind::instruction, 3),
         [](Connected &c) {
             c.session.continueRun();
             c.waitForRunEnd();
         }},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.name);
        Kyrsim sim;
        Connected c(exampleSource("multiply.asm"), sim.device);
        t.before(c.session);
        ASSERT_TRUE(c.session.connected());
        const MachineState shown = c.session.state();
        const std::uint64_t cycles = c.session.runControl().cycles();
        c.heard.failures.clear();
        runElsewhere(sim.device, "LDI R5, 9\nSTOP\n");
        t.next(c);
        EXPECT_EQ(c.heard.failures, std::vector<SessionError>{SessionError::boardUsedElsewhere});
        EXPECT_STREQ(errorText(SessionError::boardUsedElsewhere).text,
                     "La placa ha sido usada por otro programa: vuelva a conectar");
        EXPECT_EQ(errorText(SessionError::boardUsedElsewhere).title, nullptr) << "a status line";
        EXPECT_FALSE(c.session.connected());
        EXPECT_EQ(c.session.state().record, shown.record) << "the views keep our last state";
        if (std::string(t.name) != "before a run") {
            EXPECT_EQ(c.session.runControl().cycles(), cycles) << "and our counts";
        }
        EXPECT_EQ(c.session.step(StepKind::instruction), SessionError::boardUsedElsewhere);
        EXPECT_EQ(c.session.continueRun(), SessionError::boardUsedElsewhere);
        // Connected again, the board has our program once more.
        ASSERT_EQ(c.session.connect(), SessionError::none);
        ASSERT_EQ(c.session.continueRun(), SessionError::none);
        ASSERT_TRUE(c.waitForRunEnd());
        EXPECT_EQ(c.reg(3), 0x2A);
    }
}

// Our own steps, runs and restarts never look like another program's: every example, by cycles
// and instructions in turn, to its STOP and past it, then started again and run.
TEST(Session, OurOwnStepsRaiseNoAlarm) {
    for (const char *name : {"counter", "switches", "subroutine", "multiply", "flags"}) {
        SCOPED_TRACE(name);
        Connected c(exampleSource((std::string(name) + ".asm").c_str()));
        c.link.builtinBoard().with([](simulated_board &b) { b.setButtons(1); }); // "switches"
        c.session.step(StepKind::cycle); // waiting for start
        c.heard.failures.clear();
        ASSERT_EQ(c.session.activateStart(), SessionError::none);
        for (int i = 0; i < 5000 && c.session.mode() != SessionMode::stopped; ++i) {
            ASSERT_EQ(c.session.step(i % 3 == 0 ? StepKind::cycle : StepKind::instruction),
                      SessionError::none)
                << i;
        }
        EXPECT_EQ(c.session.mode(), SessionMode::stopped);
        EXPECT_EQ(c.session.step(StepKind::instruction), SessionError::none);
        ASSERT_EQ(c.session.activateStart(), SessionError::none);
        ASSERT_EQ(c.session.continueRun(), SessionError::none);
        ASSERT_TRUE(c.waitForRunEnd());
        EXPECT_EQ(c.session.step(StepKind::cycle), SessionError::none);
        EXPECT_TRUE(c.heard.failures.empty());
        EXPECT_TRUE(c.session.connected());
    }
}

// The timing diagram's cycles inside each instruction are worked out on the model: from the
// machine's own copy of its state on the built-in board, from the state read at FETCH on a board
// that keeps none. Both give the cycles the built-in board went through, and its current state.
TEST(Session, TheCyclesOfARunAreWorkedOutOnEveryBoard) {
    Kyrsim sim;
    std::vector<std::vector<TimedCycle>> seen;
    for (const std::string &device : {std::string(BoardLink::builtinDevice), sim.device}) {
        SCOPED_TRACE(device);
        Connected c(exampleSource("multiply.asm"), device);
        ASSERT_EQ(c.session.activateStart(), SessionError::none);
        ASSERT_EQ(c.session.continueRun(), SessionError::none);
        ASSERT_TRUE(c.waitForRunEnd());
        seen.push_back(recentCycles(c.session, 1000));
        ASSERT_EQ(seen.back().size(), 118u); // the 117 cycles of kyrrun's run, and the start
        EXPECT_EQ(seen.back().back().state.record, c.session.state().record);
        EXPECT_EQ(recentCycles(c.session, 10).front().state.cycle, 108u) << "the last ten";
    }
    for (std::size_t i = 0; i < seen[0].size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[1][i].state.cycle, i);
        EXPECT_EQ(seen[1][i].state.record, seen[0][i].state.record);
        EXPECT_EQ(seen[1][i].state.data, seen[0][i].state.data);
        EXPECT_EQ(seen[1][i].step, seen[0][i].step);
        EXPECT_EQ(seen[1][i].into, seen[0][i].into);
    }
}

} // namespace
