// Going back: on the built-in board by snapshots, on kyrsim by replay. Every case steps forward
// (or runs), goes back, and compares with the processor model stepped cycle by cycle: the state
// and the counters are those of that earlier point, and the board goes on from there.
#include "board/link_machine.h"
#include "board/model_machine.h"
#include "present/state_changes.h"
#include "session/board_session.h"
#include "session/task_queue.h"
#include "tests/support/child_process.h"
#include "tests/support/console_capture.h"
#include "tests/support/example_source.h"
#include "tests/support/model_program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

using namespace std::chrono_literals;

CodeMemoryImage codeOf(const char *example) {
    const bytes program = assemble(exampleSource(example));
    CodeMemoryImage code{};
    std::copy(program.begin(), program.end(), code.begin());
    return code;
}

// The model's state after every cycle since the start, and the cycles at which an
// instruction begins.
struct Reference {
    std::vector<MachineState> byCycle;
    std::vector<std::uint64_t> instructionStarts;

    explicit Reference(const CodeMemoryImage &code) {
        processor p;
        p.code = code;
        reset(p);
        start(p);
        while (byCycle.size() < 400) {
            const auto payload = state_payload(p);
            MachineState state;
            std::copy_n(payload.begin(), state.data.size(), state.data.begin());
            std::copy_n(payload.begin() + state.data.size(), state.record.size(),
                        state.record.begin());
            if (p.phase != unit_phase::execute) {
                instructionStarts.push_back(byCycle.size());
            }
            byCycle.push_back(state);
            if (p.phase == unit_phase::wait) {
                break;
            }
            clock_cycle(p);
        }
    }
};

struct Heard : SessionObserver {
    std::vector<SessionError> failures;
    void failed(SessionError e) override { failures.push_back(e); }
};

// A started session on `device`: the built-in board, or a kyrsim started for it.
struct Started {
    ConsoleCapture console; // first made, last gone: the link's lines
    std::unique_ptr<child_process> sim;
    std::unique_ptr<BoardLink> link;
    std::unique_ptr<LinkMachine> machine;
    TaskQueue queue;
    std::unique_ptr<BoardSession> session;
    Heard heard;

    Started(bool kyrsim, const CodeMemoryImage &code) {
        std::string device = BoardLink::builtinDevice;
        if (kyrsim) {
            sim = std::make_unique<child_process>(std::vector<std::string>{KYRSIM_PATH});
            device = sim->read_line().substr(std::string("kyrsim: board on ").size());
        }
        link = std::make_unique<BoardLink>(device);
        machine = std::make_unique<LinkMachine>(*link);
        session = std::make_unique<BoardSession>(
            *machine, [this](std::function<void()> t) { queue.post(std::move(t)); });
        session->addObserver(&heard);
        EXPECT_EQ(session->setProgram(code, "program.asm"), SessionError::none);
        EXPECT_EQ(session->connect(), SessionError::none);
        EXPECT_FALSE(session->canStepBack());
        EXPECT_EQ(session->activateStart(), SessionError::none);
    }

    void runToStop() {
        ASSERT_EQ(session->continueRun(), SessionError::none);
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (session->busy() && std::chrono::steady_clock::now() < end) {
            queue.runPending(5ms);
        }
        ASSERT_FALSE(session->busy());
    }
    MachineState readBoard() {
        MachineState state;
        EXPECT_EQ(machine->readState(state.data, state.record), 0);
        return state;
    }
};

struct Case {
    const char *program;
    StepKind forward;
    int forwardSteps; // 0: a run to STOP
    StepKind back;
    int backSteps;
};

const Case cases[] = {
    {"subroutine.asm", StepKind::instruction, 12, StepKind::instruction, 4}, // nested CALL/RET
    {"subroutine.asm", StepKind::instruction, 9, StepKind::instruction, 9},  // to the start
    {"subroutine.asm", StepKind::cycle, 45, StepKind::cycle, 9},
    {"subroutine.asm", StepKind::instruction, 8, StepKind::cycle, 5},       // into instructions
    {"subroutine.asm", StepKind::cycle, 31, StepKind::instruction, 3},      // from mid-instruction
    {"subroutine.asm", StepKind::instruction, 0, StepKind::instruction, 6}, // after a run
    {"multiply.asm", StepKind::instruction, 25, StepKind::instruction, 7},  // loop branches
    {"multiply.asm", StepKind::instruction, 0, StepKind::cycle, 4},
};

std::uint64_t expectedCycles(const Reference &ref, std::uint64_t cycles, const Case &c) {
    if (c.back == StepKind::cycle) {
        return cycles - static_cast<std::uint64_t>(c.backSteps);
    }
    // The start of the instruction under way, then whole instructions further.
    auto at =
        std::upper_bound(ref.instructionStarts.begin(), ref.instructionStarts.end(), cycles - 1);
    return *(at - c.backSteps);
}

void checkCase(bool kyrsim, const Case &c) {
    SCOPED_TRACE(std::string(c.program) + (kyrsim ? " on kyrsim" : " built in") + ", " +
                 std::to_string(c.forwardSteps) + " forward, " + std::to_string(c.backSteps) +
                 " back");
    const CodeMemoryImage code = codeOf(c.program);
    const Reference ref(code);
    Started s(kyrsim, code);
    BoardSession &session = *s.session;
    if (c.forwardSteps == 0) {
        s.runToStop();
    }
    for (int i = 0; i < c.forwardSteps; ++i) {
        ASSERT_EQ(session.step(c.forward), SessionError::none);
    }
    const std::uint64_t cycles = session.runControl().cycles();
    ASSERT_EQ(session.state().record, ref.byCycle.at(cycles).record);
    const std::uint64_t target = expectedCycles(ref, cycles, c);

    for (int i = 0; i < c.backSteps; ++i) {
        ASSERT_TRUE(session.canStepBack());
        ASSERT_EQ(session.stepBack(c.back), SessionError::none) << "back step " << i;
    }
    EXPECT_EQ(session.runControl().cycles(), target);
    // The instructions finished by then.
    EXPECT_EQ(session.runControl().instructions(),
              std::upper_bound(ref.instructionStarts.begin(), ref.instructionStarts.end(), target) -
                  ref.instructionStarts.begin() - 1);
    EXPECT_EQ(session.state().record, ref.byCycle[target].record);
    EXPECT_EQ(session.state().data, ref.byCycle[target].data);
    const MachineState board = s.readBoard();
    EXPECT_EQ(board.record, ref.byCycle[target].record);
    EXPECT_EQ(board.data, ref.byCycle[target].data);
    EXPECT_EQ(session.mode(), SessionMode::stepping);
    // The listing's mark: the instruction fetched last.
    const std::uint64_t fetched =
        *(std::upper_bound(ref.instructionStarts.begin(), ref.instructionStarts.end(), target) - 1);
    EXPECT_EQ(session.markedRow(), ref.byCycle[fetched].record[record_byte::PC]);
    // The board goes on from there.
    ASSERT_EQ(session.step(StepKind::cycle), SessionError::none);
    EXPECT_EQ(session.state().record, ref.byCycle[target + 1].record);
    EXPECT_TRUE(s.heard.failures.empty());
}

TEST(StepBack, BuiltInBoardPutsBackSnapshots) {
    for (const Case &c : cases) {
        checkCase(false, c);
    }
}

TEST(StepBack, KyrsimReplaysFromTheStart) {
    for (const Case &c : cases) {
        checkCase(true, c);
    }
}

// A replay can be stopped on its way: the board stays where it got to, and the history with it.
TEST(StepBack, AStoppedReplayLeavesTheBoardWhereItGotTo) {
    const CodeMemoryImage code = codeOf("multiply.asm");
    const Reference ref(code);
    Started s(true, code);
    BoardSession &session = *s.session;
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(session.step(StepKind::instruction), SessionError::none);
    }
    std::uint64_t seen = 0;
    session.setReplayProgress([&](std::uint64_t done, std::uint64_t total) {
        EXPECT_EQ(total, 39u);
        EXPECT_TRUE(session.busy());
        EXPECT_EQ(session.step(StepKind::cycle), SessionError::busy);
        seen = done;
        if (done >= 16) {
            session.stop(); // what Esc does
        }
    });
    EXPECT_EQ(session.stepBack(StepKind::instruction), SessionError::replayStopped);
    EXPECT_FALSE(session.busy());
    EXPECT_EQ(seen, 16u);
    EXPECT_EQ(session.history().size(), 16u);
    EXPECT_EQ(session.runControl().instructions(), 16u);
    const MachineState at = ref.byCycle[ref.instructionStarts[16]];
    EXPECT_EQ(session.state().record, at.record);
    EXPECT_EQ(s.readBoard().record, at.record);
    session.setReplayProgress({});
    ASSERT_EQ(session.stepBack(StepKind::instruction), SessionError::none);
    EXPECT_EQ(session.state().record, ref.byCycle[ref.instructionStarts[15]].record);
}

TEST(StepBack, MarksShowWhatTheStepBackChanged) {
    Started s(false, codeOf("multiply.asm"));
    ASSERT_EQ(s.session->step(StepKind::instruction), SessionError::none); // LDI R1, 6
    ASSERT_EQ(s.session->stepBack(StepKind::instruction), SessionError::none);
    EXPECT_TRUE(s.session->changes().byteChanged(record_byte::R0 + 1));
    EXPECT_FALSE(s.session->changes().byteChanged(record_byte::R0 + 2));
    EXPECT_FALSE(s.session->canStepBack()); // nothing further
    EXPECT_EQ(s.session->stepBack(StepKind::cycle), SessionError::nothingToStepBack);
}

// Steps given while the board waits (after STOP) change nothing: they are not listed, and going
// back leaves them out.
TEST(StepBack, StepsWhileTheBoardWaitsAreNoSteps) {
    for (const bool kyrsim : {false, true}) {
        SCOPED_TRACE(kyrsim ? "on kyrsim" : "built in");
        const CodeMemoryImage code = codeOf("multiply.asm");
        const Reference ref(code);
        Started s(kyrsim, code);
        s.runToStop();
        const std::size_t held = s.session->history().size();
        ASSERT_EQ(s.session->step(StepKind::instruction), SessionError::none);
        ASSERT_EQ(s.session->step(StepKind::cycle), SessionError::none);
        EXPECT_EQ(s.session->history().size(), held);
        ASSERT_EQ(s.session->stepBack(StepKind::instruction), SessionError::none);
        const MachineState stop =
            ref.byCycle[ref.instructionStarts[ref.instructionStarts.size() - 2]];
        EXPECT_EQ(s.session->state().record, stop.record);
        EXPECT_EQ(s.readBoard().record, stop.record);
    }
}

// Replay cannot repeat what its requests did not do; snapshots can go back over it.
TEST(StepBack, ReplayIsRefusedAfterTheFreeClockOrAHandEdit) {
    struct Refusal {
        const char *what;
        std::function<void(BoardSession &)> spoil;
        SessionError why;
    };
    const Refusal refusals[] = {
        {"free clock",
         [](BoardSession &s) {
             ASSERT_EQ(s.setClock(true), SessionError::none);
             ASSERT_EQ(s.setClock(false), SessionError::none);
         },
         SessionError::stepBackAfterFreeClock},
        {"hand edit", [](BoardSession &s) { s.editData(0x40, 7); },
         SessionError::stepBackAfterEdit},
    };
    for (const Refusal &r : refusals) {
        for (const bool kyrsim : {true, false}) {
            SCOPED_TRACE(std::string(r.what) + (kyrsim ? " on kyrsim" : " built in"));
            Started s(kyrsim, codeOf("multiply.asm"));
            ASSERT_EQ(s.session->step(StepKind::instruction), SessionError::none);
            r.spoil(*s.session);
            if (kyrsim) {
                EXPECT_EQ(s.session->stepBackRefusal(), r.why);
                EXPECT_EQ(s.session->stepBack(StepKind::instruction), r.why);
                EXPECT_EQ(s.heard.failures.back(), r.why);
            } else {
                EXPECT_EQ(s.session->stepBack(StepKind::instruction), SessionError::none);
            }
        }
    }
}

// The model loaded with `code` and started, its first state read and the history begun there;
// each step recorded as the session records it.
struct Recording {
    explicit Recording(const CodeMemoryImage &code) : code(code) {
        model.loadMemories(code.data(), nullptr);
        model.reset();
        model.start();
        model.readState(state.data, state.record);
        history.restart(state.data);
    }
    StepFailure step(StepKind kind) {
        return advance(model, kind, code, state, counters, StepOptions().recordedIn(&history));
    }

    const CodeMemoryImage &code;
    ModelMachine model;
    RunControl counters;
    StepHistory history;
    MachineState state;
};

// loop: ADDI R1, 1; STS $40, R1; JMP loop: every turn writes another value.
const CodeMemoryImage countingLoop = [] {
    CodeMemoryImage loop{};
    const std::uint8_t words[] = {0xC1, 0x01, 0x11, 0x40, 0x38, 0x00};
    std::copy(std::begin(words), std::end(words), loop.begin());
    return loop;
}();

// Every register a snapshot holds, to compare.
auto registerFields(const processor_registers &p, bool clockRunning) {
    return std::make_tuple(p.r, p.ac, p.pc, p.sp, p.mdr, p.mar, p.sr, p.ir, p.switches, p.buttons,
                           p.phase, p.step, clockRunning);
}

// The history holds the newest steps; past its capacity the oldest go, with their data
// memories, and what stays is still each step's own state.
void checkNewestKept(bool batching) {
    Recording r(countingLoop);
    r.history.setBatching(batching);
    const std::size_t extra = 7, total = StepHistory::capacity + extra;
    std::vector<MachineState> kept; // the state before the first step held, and the last few
    for (std::size_t i = 0; i < total; ++i) {
        if (i == extra || i >= total - 3) {
            kept.push_back(r.state);
        }
        ASSERT_EQ(r.step(StepKind::instruction), StepFailure::none);
    }
    r.history.setBatching(false);
    ASSERT_EQ(r.history.size(), StepHistory::capacity);
    EXPECT_EQ(r.history.at(0).before.data, kept[0].data);
    EXPECT_EQ(r.history.at(0).before.record, kept[0].record);
    EXPECT_EQ(r.history.at(0).instructions, extra);
    EXPECT_EQ(r.history.requestsBefore(0), extra);
    for (std::size_t k = 1; k <= 3; ++k) {
        const StepHistory::Step step = r.history.at(StepHistory::capacity - 4 + k);
        EXPECT_EQ(step.before.data, kept[k].data);
        EXPECT_EQ(step.before.record, kept[k].record);
    }
    // The newest row: what its step changed, up to the state read last.
    const HistoryStep last = r.history.row(StepHistory::capacity - 1);
    const std::vector<StateChange> changes =
        stateChanges(kept[3].record, kept[3].data, r.state.record, r.state.data);
    EXPECT_EQ(historyRowText(last).changes, changesText(inReadingOrder(changes)));
    // Gone back over two steps, the newest row ends where the third last began.
    r.history.rewind(r.history.requestsBefore(StepHistory::capacity - 2));
    EXPECT_EQ(r.history.size(), StepHistory::capacity - 2);
    EXPECT_EQ(historyRowText(r.history.row(StepHistory::capacity - 3)).changes,
              changesText(inReadingOrder(
                  stateChanges(kept[1].record, kept[1].data, kept[2].record, kept[2].data))));
}

TEST(StepBack, HistoryKeepsTheNewestStepsPastItsCapacity) {
    // Step by step, and batched as a run records.
    for (const bool batching : {false, true}) {
        SCOPED_TRACE(batching ? "batched" : "step by step");
        checkNewestKept(batching);
    }
}

// What a step back puts back on a machine that copies its state: the registers as the step
// found them, inputs and control unit included, also where the machine ran between the state
// read and the step (batched: before the run), and again after going back over such a step.
TEST(StepBack, HistoryHoldsTheRegistersAsTheStepFoundThem) {
    for (const bool batching : {false, true}) {
        SCOPED_TRACE(batching ? "batched" : "step by step");
        Recording r(countingLoop);
        r.history.setBatching(batching);
        std::vector<MachineRegisters> found;
        std::vector<StepKind> asked;
        const auto step = [&](StepKind kind, bool ranBefore) {
            if (ranBefore) {
                r.history.setBatching(false);      // a run begins after it
                ASSERT_EQ(r.model.stepCycle(), 0); // unread: the state is old news
                r.history.setBatching(batching);
            }
            ASSERT_EQ(r.step(kind), StepFailure::none);
            ASSERT_NE(r.model.registersBeforeLastStep(), nullptr);
            found.push_back(*r.model.registersBeforeLastStep());
            asked.push_back(kind);
        };
        const auto check = [&] {
            r.history.setBatching(false);
            ASSERT_EQ(r.history.size(), found.size());
            EXPECT_EQ(r.history.requests(), asked);
            for (std::size_t i = 0; i < found.size(); ++i) {
                const StepHistory::Step kept = r.history.at(i);
                EXPECT_TRUE(kept.saved);
                EXPECT_EQ(registerFields(kept.snapshot.core, kept.snapshot.clockRunning),
                          registerFields(found[i].registers, found[i].clockRunning))
                    << "step " << i;
            }
            r.history.setBatching(batching);
        };
        r.model.setInputs(0x5A, 0x03); // after the read: only the registers know them
        for (int i = 0; i < 7; ++i) {
            step(StepKind::cycle, false);
        }
        step(StepKind::instruction, true);
        step(StepKind::instruction, false);
        r.model.setInputs(0x11, 0x00);
        step(StepKind::cycle, true);
        step(StepKind::instruction, false);
        check();
        // Back over the steps the machine ran before: others take their place.
        r.history.rewind(r.history.requestsBefore(7));
        found.resize(7);
        asked.resize(7);
        step(StepKind::cycle, true);
        step(StepKind::cycle, false);
        step(StepKind::instruction, true);
        check();
    }
}

// A run's steps take their data memory from the step before; a run after a hand edit starts
// from the memory edited.
TEST(StepBack, ARunAfterAHandEditStartsFromTheEditedMemory) {
    Recording r(countingLoop);
    const auto run = [&](int steps) {
        r.history.setBatching(true);
        for (int i = 0; i < steps; ++i) {
            ASSERT_EQ(r.step(StepKind::instruction), StepFailure::none);
        }
        r.history.setBatching(false);
    };
    run(3);
    r.state.data[0x41] = 0x99;
    r.model.loadMemories(nullptr, r.state.data.data());
    const DataMemoryImage edited = r.state.data;
    run(2);
    ASSERT_EQ(r.history.size(), 5u);
    EXPECT_EQ(r.history.at(3).before.data, edited);
    EXPECT_EQ(r.history.at(3).snapshot.core.data, edited);
}

// Batched steps, of either kind, each keep the data memory their state read showed, written
// by the step before or not.
TEST(StepBack, BatchedStepsKeepEachDataMemory) {
    for (const StepKind kind : {StepKind::cycle, StepKind::instruction}) {
        SCOPED_TRACE(kind == StepKind::cycle ? "cycles" : "instructions");
        Recording r(countingLoop);
        r.history.setBatching(true);
        std::vector<DataMemoryImage> seen;
        for (int i = 0; i < 40; ++i) {
            seen.push_back(r.state.data);
            ASSERT_EQ(r.step(kind), StepFailure::none);
        }
        r.history.setBatching(false);
        ASSERT_EQ(r.history.size(), seen.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(r.history.at(i).before.data, seen[i]) << "step " << i;
        }
        EXPECT_NE(seen.front(), seen.back()); // the loop wrote
    }
}

// A run's steps that write no memory still show the inputs as each state read found them.
TEST(StepBack, ARunKeepsTheInputsEachStateReadFound) {
    // loop: ADDI R1, 1; JMP loop.
    CodeMemoryImage loop{};
    const std::uint8_t words[] = {0xC1, 0x01, 0x38, 0x00};
    std::copy(std::begin(words), std::end(words), loop.begin());
    Recording r(loop);
    r.history.setBatching(true);
    for (int i = 0; i < 4; ++i) {
        if (i == 2) {
            r.model.setInputs(0x42, 0x01);
        }
        ASSERT_EQ(r.step(StepKind::instruction), StepFailure::none);
    }
    r.history.setBatching(false);
    EXPECT_EQ(r.history.at(2).before.data[switches_address], 0);
    EXPECT_EQ(r.history.at(3).before.data[switches_address], 0x42);
    EXPECT_EQ(r.history.at(3).before.data[buttons_address], 0x01);
    EXPECT_EQ(r.history.at(3).before.data, r.state.data);
}

// The requests since the start, as a replay repeats them, whatever forgetting the newest did.
TEST(StepBack, RequestsAreKeptInOrderAsRuns) {
    using K = StepKind;
    const std::vector<K> asked = {K::instruction, K::instruction, K::cycle, K::instruction,
                                  K::cycle,       K::cycle,       K::cycle, K::instruction};
    for (std::uint64_t keep : {0, 1, 2, 3, 5, 7, 8, 9}) {
        RequestRuns runs;
        for (const K kind : asked) {
            runs.add(kind);
        }
        runs.truncate(keep);
        const std::vector<K> expected(asked.begin(),
                                      asked.begin() + std::min<std::size_t>(keep, asked.size()));
        EXPECT_EQ(runs.expanded(), expected) << "keeping " << keep;
        EXPECT_EQ(runs.size(), expected.size()) << "keeping " << keep;
        runs.add(K::cycle); // goes on after the cut
        EXPECT_EQ(runs.expanded().back(), K::cycle);
        EXPECT_EQ(runs.size(), expected.size() + 1);
    }
}

} // namespace

// The requests are kept as runs of one kind; going back into the middle of a run keeps its
// first part, and what follows is counted on from there.
TEST(StepBack, RequestsRewoundIntoARunOfOneKind) {
    const CodeMemoryImage code{};
    Recording r(code);
    using K = StepKind;
    for (const K kind :
         {K::cycle, K::cycle, K::instruction, K::instruction, K::instruction, K::cycle}) {
        ASSERT_EQ(r.step(kind), StepFailure::none);
    }
    r.history.rewind(4);
    EXPECT_EQ(r.history.requests(),
              (std::vector<StepKind>{K::cycle, K::cycle, K::instruction, K::instruction}));
    EXPECT_EQ(r.history.requestsBefore(r.history.size()), 4u);
    ASSERT_EQ(r.step(K::instruction), StepFailure::none);
    EXPECT_EQ(r.history.requests().size(), 5u);
    EXPECT_EQ(r.history.requests().back(), K::instruction);
}
