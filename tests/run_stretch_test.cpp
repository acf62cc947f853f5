// A full-speed run a stretch at a time ends where single steps with a read each end: the same
// states, history and counters, on the built-in board (batches in the model) and on kyrsim or a
// board on a line (the model as the board's shadow); and going back after it gives the same.
#include "board/link_machine.h"
#include "present/byte_text.h"
#include "session/board_session.h"
#include "session/session_texts.h"
#include "session/task_queue.h"
#include "tests/support/child_process.h"
#include "tests/support/console_capture.h"
#include "tests/support/example_source.h"
#include "tests/support/fake_board.h"
#include "tests/support/model_program.h"
#include "tests/support/step_by_step_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Watches which way a run went: batches lent the model, bursts of steps without a read.
template <class Base> class Watched : public Base {
  public:
    using Base::Base;
    bool lendModel(const std::function<void(processor &)> &run) override {
        ++lent;
        return Base::lendModel(run);
    }
    int stepInstructionsAndRead(unsigned count, unsigned &done, const std::function<bool()> &goOn,
                                DataMemoryImage &data, StateRecord &record,
                                int &readResult) override {
        bursts += count > 1;
        return Base::stepInstructionsAndRead(count, done, goOn, data, record, readResult);
    }
    int lent = 0;
    int bursts = 0;
};
using Fast = Watched<LinkMachine>;
using StepByStep = Watched<StepByStepMachine>;

struct Heard : SessionObserver {
    std::vector<SessionError> failures;
    std::vector<SessionNotice> notices;
    void failed(SessionError e) override { failures.push_back(e); }
    void notice(SessionNotice n) override { notices.push_back(n); }
};

CodeMemoryImage codeOf(const std::string &source) {
    const bytes program = assemble(source);
    CodeMemoryImage code{};
    std::copy(program.begin(), program.end(), code.begin());
    return code;
}

// A nested loop of 256 turns inside `turns`, writing both counts: runs across many batches and
// checks, with a new data memory every few steps.
std::string nestedLoop(int turns) {
    return "        LDI R2, 0\n"
           "outer:  LDI R1, 0\n"
           "inner:  ADDI R1, 1\n"
           "        STS $40, R1\n"
           "        CPI R1, 0\n"
           "        BREQ next\n"
           "        JMP inner\n"
           "next:   ADDI R2, 1\n"
           "        STS $41, R2\n"
           "        CPI R2, " +
           std::to_string(turns) +
           "\n"
           "        BRLT outer\n"
           "        STOP\n";
}
constexpr int nextRow = 6;  // the row of `next`
constexpr int outerRow = 1; // the row of `outer`

enum class Where { builtIn, kyrsim, device };

// A started session: on the built-in board, on a kyrsim of its own, or on a device given.
struct Started {
    ConsoleCapture console; // first made, last gone: the link's lines, one capture for all
    std::unique_ptr<child_process> sim;
    std::unique_ptr<BoardLink> link;
    std::unique_ptr<LinkMachine> machine;
    Fast *fast = nullptr;
    StepByStep *slow = nullptr;
    TaskQueue queue;
    std::unique_ptr<BoardSession> session;
    Heard heard;

    Started(Where where, bool stepByStep, const CodeMemoryImage &code, int switches = 0,
            int buttons = 0, const std::string &device = "") {
        std::string name = where == Where::device ? device : BoardLink::builtinDevice;
        if (where == Where::kyrsim) {
            sim = std::make_unique<child_process>(std::vector<std::string>{
                KYRSIM_PATH, "--sw", std::to_string(switches), "--btn", std::to_string(buttons)});
            name = sim->read_line().substr(std::string("kyrsim: board on ").size());
        }
        link = std::make_unique<BoardLink>(name);
        if (stepByStep) {
            machine = std::make_unique<StepByStep>(*link);
            slow = static_cast<StepByStep *>(machine.get());
        } else {
            machine = std::make_unique<Fast>(*link);
            fast = static_cast<Fast *>(machine.get());
        }
        if (where == Where::builtIn) {
            link->builtinBoard().with([&](simulated_board &b) {
                b.setSwitches(static_cast<std::uint8_t>(switches));
                b.setButtons(static_cast<std::uint8_t>(buttons));
            });
        }
        session = std::make_unique<BoardSession>(
            *machine, [this](std::function<void()> t) { queue.post(std::move(t)); });
        session->addObserver(&heard);
        EXPECT_EQ(session->setProgram(code, "program.asm"), SessionError::none);
        EXPECT_EQ(session->connect(), SessionError::none);
        EXPECT_EQ(session->activateStart(), SessionError::none);
    }

    void waitForEnd() {
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (session->busy() && std::chrono::steady_clock::now() < end) {
            queue.runPending(5ms);
        }
        ASSERT_FALSE(session->busy());
    }
    void continueRun() {
        ASSERT_EQ(session->continueRun(), SessionError::none);
        waitForEnd();
    }
    MachineState readBoard() {
        MachineState state;
        EXPECT_EQ(machine->readState(state.data, state.record), 0);
        return state;
    }
};

DataMemoryImage withoutInputs(DataMemoryImage data) {
    data[switches_address] = data[buttons_address] = 0;
    return data;
}

// Every register a snapshot holds, to compare.
auto registerFields(const MachineSnapshot &s) {
    const processor_core &p = s.core;
    return std::make_tuple(p.r, p.ac, p.pc, p.sp, p.mdr, p.mar, p.sr, p.ir, p.switches, p.buttons,
                           p.phase, p.step, s.clockRunning, p.data);
}

// The same run: state, listing mark, counters, and every step held.
void expectSameRun(const BoardSession &a, const BoardSession &b) {
    EXPECT_EQ(a.state().record, b.state().record);
    EXPECT_EQ(a.state().data, b.state().data);
    EXPECT_EQ(a.markedRow(), b.markedRow());
    EXPECT_EQ(a.runControl().cycles(), b.runControl().cycles());
    EXPECT_EQ(a.runControl().instructions(), b.runControl().instructions());
    EXPECT_EQ(a.runControl().lastEnd(), b.runControl().lastEnd());
    const StepHistory &ha = a.history(), &hb = b.history();
    ASSERT_EQ(ha.size(), hb.size());
    EXPECT_EQ(ha.requests(), hb.requests());
    for (std::size_t i = 0; i < ha.size(); ++i) {
        const StepHistory::Step sa = ha.at(i), sb = hb.at(i);
        ASSERT_EQ(sa.before.record, sb.before.record) << "step " << i;
        ASSERT_EQ(sa.before.data, sb.before.data) << "step " << i;
        ASSERT_EQ(std::tie(sa.cycles, sa.instructions, sa.kind, sa.saved),
                  std::tie(sb.cycles, sb.instructions, sb.kind, sb.saved))
            << "step " << i;
        if (sa.saved) {
            ASSERT_EQ(registerFields(sa.snapshot), registerFields(sb.snapshot)) << "step " << i;
        }
    }
}

// The model as a board showing `state` at FETCH is.
processor modelAt(const MachineState &state, const CodeMemoryImage &code) {
    processor p;
    p.code = code;
    p.data = state.data;
    std::copy_n(state.record.begin() + record_byte::R0, p.r.size(), p.r.begin());
    p.ir = instructionRegister(state.record);
    for (const auto &[byte, at] : shown_register_bytes) {
        p.*byte = state.record[at];
    }
    p.phase = unit_phase::fetch;
    return p;
}

MachineState shownBy(processor &p) {
    const auto payload = state_payload(p);
    MachineState state;
    std::copy_n(payload.begin(), state.data.size(), state.data.begin());
    std::copy_n(payload.begin() + state.data.size(), state.record.size(), state.record.begin());
    return state;
}

// Every step held leads where the model leads from its state, with the inputs the board showed
// after it: no state in the history is one the board could not have been in.
void expectHistoryFollowsModel(const BoardSession &s, std::size_t newest = ~std::size_t{0}) {
    const StepHistory &h = s.history();
    for (std::size_t i = h.size() > newest ? h.size() - newest : 0; i < h.size(); ++i) {
        const MachineState before = h.at(i).before;
        const MachineState after = i + 1 < h.size() ? h.at(i + 1).before : s.state();
        processor p = modelAt(before, s.program());
        p.switches = after.data[switches_address];
        p.buttons = after.data[buttons_address];
        step_instruction(p);
        const MachineState model = shownBy(p);
        ASSERT_EQ(model.record, after.record) << "step " << i;
        ASSERT_EQ(withoutInputs(model.data), withoutInputs(after.data)) << "step " << i;
    }
}

// The oldest and the newest `each` steps held, as a step back and the history window see them.
void expectSameEnds(const StepHistory &ha, const StepHistory &hb, std::size_t each) {
    ASSERT_EQ(ha.size(), hb.size());
    for (std::size_t i = 0; i < ha.size();
         i = i + 1 == each && ha.size() > 2 * each ? ha.size() - each : i + 1) {
        const StepHistory::Step sa = ha.at(i), sb = hb.at(i);
        ASSERT_EQ(sa.before.record, sb.before.record) << "step " << i;
        ASSERT_EQ(sa.before.data, sb.before.data) << "step " << i;
        ASSERT_EQ(std::tie(sa.cycles, sa.instructions, sa.kind, sa.saved),
                  std::tie(sb.cycles, sb.instructions, sb.kind, sb.saved))
            << "step " << i;
        ASSERT_EQ(registerFields(sa.snapshot), registerFields(sb.snapshot)) << "step " << i;
        const HistoryStep a = ha.row(i), b = hb.row(i);
        ASSERT_EQ(std::tie(a.instruction, a.pc, a.cycle, a.recordBefore, a.dataBefore,
                           a.recordAfter, a.dataAfter),
                  std::tie(b.instruction, b.pc, b.cycle, b.recordBefore, b.dataBefore,
                           b.recordAfter, b.dataAfter))
            << "row " << i;
    }
}

// The model started on `code` and run for `instructions` instructions, or to STOP.
struct ModelRun {
    MachineState state;
    std::uint64_t cycles = 0;
    std::uint64_t instructions = 0;
};
ModelRun modelRun(const CodeMemoryImage &code, std::uint64_t instructions) {
    processor p;
    p.code = code;
    start(p);
    ModelRun run;
    while (run.instructions < instructions && p.phase != unit_phase::wait) {
        while (true) {
            clock_cycle(p);
            ++run.cycles;
            if (p.phase != unit_phase::execute) {
                break;
            }
        }
        ++run.instructions;
    }
    run.state = shownBy(p);
    return run;
}

struct Case {
    const char *what;
    std::string source;
    std::vector<int> breakpoints;
    int continues;
    int switches, buttons;
};

const std::vector<Case> &cases() {
    static const std::vector<Case> all = {
        {"counter.asm", exampleSource("counter.asm"), {}, 1, 0, 0},
        {"flags.asm", exampleSource("flags.asm"), {}, 1, 0, 0},
        {"multiply.asm", exampleSource("multiply.asm"), {}, 1, 0, 0},
        {"subroutine.asm", exampleSource("subroutine.asm"), {}, 1, 0, 0},
        {"switches.asm", exampleSource("switches.asm"), {}, 1, 0x15, 1},
        // The breakpoint on the instruction just after the switches are read.
        {"switches.asm, breakpoint after the read", exampleSource("switches.asm"), {1}, 3, 0x15, 0},
        {"a nested loop", nestedLoop(5), {}, 1, 0, 0},
        {"a nested loop to its breakpoint", nestedLoop(5), {nextRow}, 3, 0, 0},
    };
    return all;
}

// Each case on `where`, a stretch at a time and step by step, then three instructions back.
void checkCases(Where where) {
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.what);
        const CodeMemoryImage code = codeOf(c.source);
        Started fast(where, false, code, c.switches, c.buttons);
        Started slow(where, true, code, c.switches, c.buttons);
        for (Started *s : {&fast, &slow}) {
            for (const int row : c.breakpoints) {
                s->session->toggleBreakpoint(row);
            }
            for (int i = 0; i < c.continues; ++i) {
                s->continueRun();
            }
        }
        if (where == Where::builtIn) {
            EXPECT_GT(fast.fast->lent, 0);
        } else if (c.continues == 1 && fast.session->runControl().instructions() > 2) {
            EXPECT_GT(fast.fast->bursts, 0);
        }
        EXPECT_EQ(slow.slow->bursts, 0);
        expectSameRun(*fast.session, *slow.session);
        EXPECT_EQ(fast.readBoard().record, fast.session->state().record);
        for (Started *s : {&fast, &slow}) {
            for (int i = 0; i < 3; ++i) {
                ASSERT_EQ(s->session->stepBack(StepKind::instruction), SessionError::none);
            }
        }
        EXPECT_EQ(fast.session->state().record, slow.session->state().record);
        EXPECT_EQ(fast.session->state().data, slow.session->state().data);
        EXPECT_EQ(fast.readBoard().record, slow.readBoard().record);
        EXPECT_TRUE(fast.heard.failures.empty());
        EXPECT_EQ(std::count(fast.heard.notices.begin(), fast.heard.notices.end(),
                             SessionNotice::modelDiffers),
                  0);
    }
}

TEST(RunStretch, BuiltInBatchesEndAsSingleSteps) {
    checkCases(Where::builtIn);
}

TEST(RunStretch, KyrsimShadowedEndsAsSingleSteps) {
    checkCases(Where::kyrsim);
}

// A run longer than the history holds, gone back into the middle of it and continued: the
// batches in the model keep only where their stretches of steps start, and every step read
// back, the oldest held among them, is the one single steps read.
TEST(RunStretch, BuiltInPastTheHistorysCapacityBackAndOn) {
    const CodeMemoryImage code = codeOf(nestedLoop(120)); // about 150,000 instructions
    Started fast(Where::builtIn, false, code);
    Started slow(Where::builtIn, true, code);
    for (Started *s : {&fast, &slow}) {
        s->session->toggleBreakpoint(outerRow);
        for (int i = 0; i < 100; ++i) {
            s->continueRun();
        }
        ASSERT_EQ(s->session->history().size(), StepHistory::capacity);
    }
    auto expectSame = [&] {
        const BoardSession &a = *fast.session, &b = *slow.session;
        EXPECT_EQ(a.state().record, b.state().record);
        EXPECT_EQ(a.state().data, b.state().data);
        EXPECT_EQ(a.runControl().cycles(), b.runControl().cycles());
        EXPECT_EQ(a.runControl().instructions(), b.runControl().instructions());
        EXPECT_EQ(a.history().requests(), b.history().requests());
        expectSameEnds(a.history(), b.history(), 3000);
    };
    expectSame();
    for (Started *s : {&fast, &slow}) {
        ASSERT_EQ(s->session->stepBackTo(StepHistory::capacity - 700), SessionError::none);
    }
    expectSame();
    EXPECT_EQ(fast.readBoard().record, slow.readBoard().record);
    for (Started *s : {&fast, &slow}) {
        s->continueRun();
        s->session->toggleBreakpoint(outerRow);
        s->continueRun();
    }
    EXPECT_EQ(fast.session->runControl().lastEnd(), RunEnd::halted);
    expectSame();
    EXPECT_GT(fast.fast->lent, 0);
}

// The panel's switches changed between the batches of a run on the built-in board, one change
// after another: every step of the newest batches leads where the model leads, the inputs those
// the board showed after it.
TEST(RunStretch, BuiltInInputsChangedMidRun) {
    const CodeMemoryImage code = codeOf(exampleSource("switches.asm"));
    Started s(Where::builtIn, false, code);
    ASSERT_EQ(s.session->continueRun(), SessionError::none);
    while (s.session->runControl().instructions() < 2 * StepHistory::capacity) {
        std::this_thread::sleep_for(1ms);
    }
    for (int value = 1; value <= 200; ++value) {
        s.link->builtinBoard().with(
            [&](simulated_board &b) { b.setSwitches(static_cast<std::uint8_t>(value)); });
        std::this_thread::sleep_for(50us); // about a batch
    }
    s.link->builtinBoard().with([&](simulated_board &b) { b.setButtons(1); });
    s.waitForEnd();
    EXPECT_EQ(s.session->runControl().lastEnd(), RunEnd::halted);
    const StepHistory &h = s.session->history();
    std::set<int> seen; // the switches as the steps checked show them
    for (std::size_t i = h.size() - 40000; i < h.size(); i += 100) {
        seen.insert(h.at(i).before.data[switches_address]);
    }
    EXPECT_GT(seen.size(), 1u);
    expectHistoryFollowsModel(*s.session, 40000); // a few batches
}

// The user on kyrsim's panel while the run goes on: the switches, then the button that ends it.
TEST(RunStretch, KyrsimInputsChangedMidRun) {
    const CodeMemoryImage code = codeOf(exampleSource("switches.asm"));
    Started s(Where::kyrsim, false, code);
    ASSERT_EQ(s.session->continueRun(), SessionError::none);
    std::this_thread::sleep_for(100ms);
    s.sim->write_input("sw 21\n");
    std::this_thread::sleep_for(200ms);
    s.sim->write_input("btn 1\n");
    s.waitForEnd();
    const MachineState &end = s.session->state();
    EXPECT_EQ(s.session->runControl().lastEnd(), RunEnd::halted);
    EXPECT_EQ(end.record[record_byte::R0 + 1], 0x15);
    EXPECT_EQ(end.record[record_byte::R0 + 2], 0x2A);
    EXPECT_EQ(end.data[0x82], 0x15);
    EXPECT_EQ(end.data[0x83], 0x2A);
    EXPECT_EQ(s.readBoard().record, end.record);
    EXPECT_TRUE(s.heard.notices.empty());
    expectHistoryFollowsModel(*s.session);
}

// A stop mid-run: the run ends where the board is, as far as the model goes in as many
// instructions.
TEST(RunStretch, KyrsimStoppedMidRun) {
    const CodeMemoryImage code = codeOf(nestedLoop(120));
    Started s(Where::kyrsim, false, code);
    ASSERT_EQ(s.session->continueRun(), SessionError::none);
    std::this_thread::sleep_for(150ms);
    s.session->stop();
    s.waitForEnd();
    EXPECT_EQ(s.session->runControl().lastEnd(), RunEnd::stopped);
    const std::uint64_t ran = s.session->runControl().instructions();
    const ModelRun model = modelRun(code, ran);
    EXPECT_GT(ran, 1000u);
    EXPECT_EQ(s.session->state().record, model.state.record);
    EXPECT_EQ(s.session->state().data, model.state.data);
    EXPECT_EQ(s.session->runControl().cycles(), model.cycles);
    EXPECT_EQ(s.readBoard().record, model.state.record);
    EXPECT_EQ(s.session->history().size(), ran);
    EXPECT_GT(s.fast->bursts, 0);
    expectHistoryFollowsModel(*s.session);
}

// A board that once answers a state read with a wrong register: the run goes on step by step
// from that read, says so, and ends where the board does, counted right.
TEST(RunStretch, BoardThatDiffersFromTheModelIsFollowedStepByStep) {
    const CodeMemoryImage code = codeOf(nestedLoop(3));
    FakeBoard fake;
    simulated_board board;
    int reads = 0;
    std::atomic<int> wrongAt{-1};
    fake.relay([&](std::uint8_t byte) {
        const bool read = !board.receivingBlock() && byte == board_bytes::readState;
        std::vector<std::uint8_t> reply;
        board.receive(&byte, 1, reply);
        if (read && ++reads == 6) { // a few checks into the run
            reply[1 + data_memory_size + record_byte::R0 + 3] ^= 0x10;
            wrongAt = board.state().pc;
        }
        return reply;
    });
    Started s(Where::device, false, code, 0, 0, fake.device());
    s.continueRun();
    const ModelRun model = modelRun(code, ~0ull);
    EXPECT_EQ(s.session->runControl().lastEnd(), RunEnd::halted);
    EXPECT_EQ(s.session->state().record, model.state.record);
    EXPECT_EQ(s.session->state().data, model.state.data);
    EXPECT_EQ(s.session->runControl().cycles(), model.cycles);
    EXPECT_EQ(s.session->runControl().instructions(), model.instructions);
    ASSERT_EQ(s.heard.notices.size(), 1u);
    EXPECT_EQ(s.heard.notices[0], SessionNotice::modelDiffers);
    EXPECT_EQ(noticeText(SessionNotice::modelDiffers, s.session->noticeRow()),
              "La placa y el modelo difieren en $" +
                  formatHexByte(static_cast<std::uint8_t>(wrongAt.load())) +
                  ": se sigue paso a paso");
    EXPECT_EQ(s.session->history().size(), model.instructions);
}

} // namespace
