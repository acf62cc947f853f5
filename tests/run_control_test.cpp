// The run policy of the debugger: breakpoints, stop conditions, pacing and counters.
#include "present/redraw_pacer.h"
#include "session/run_control.h"
#include "sim/processor.h"
#include "sim/step_cycles.h"
#include "tests/support/run_process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace std::chrono_literals;

// A state at FETCH of the instruction at `pc`.
StateRecord atFetch(int pc) {
    StateRecord s{};
    s[record_byte::PC] = static_cast<std::uint8_t>(pc);
    s[record_byte::SIGNALS_1] = 0x09; // IR<-CODE_MEM[PC];PC<-PC+1;
    return s;
}

StateRecord inExecute(int pc) {
    StateRecord s{};
    s[record_byte::PC] = static_cast<std::uint8_t>(pc);
    s[record_byte::SIGNALS_3] = 0x82; // a step of some instruction: no IR load
    return s;
}

const StateRecord inWait{};

TEST(RunControl, BreakpointsToggleOnAndOff) {
    RunControl run;
    run.toggleBreakpoint(5);
    run.toggleBreakpoint(9);
    run.toggleBreakpoint(5);
    EXPECT_EQ(run.breakpoints(), (std::set<int>{9}));
    EXPECT_TRUE(run.hasBreakpoint(9));
    EXPECT_FALSE(run.hasBreakpoint(5));
    run.clearBreakpoints();
    EXPECT_TRUE(run.breakpoints().empty());
}

TEST(RunControl, StopConditionsAfterAStep) {
    const struct {
        const char *name;
        int target; // -1: continue
        StateRecord state;
        RunEnd end;
    } cases[] = {
        {"a plain row goes on", -1, atFetch(3), RunEnd::none},
        {"a breakpoint row stops", -1, atFetch(7), RunEnd::breakpoint},
        {"WAIT after STOP stops", -1, inWait, RunEnd::halted},
        {"the cursor row stops", 3, atFetch(3), RunEnd::cursor},
        {"a breakpoint before the cursor stops", 12, atFetch(7), RunEnd::breakpoint},
        {"mid-instruction never stops at a row", 7, inExecute(7), RunEnd::none},
    };
    for (const auto &c : cases) {
        RunControl run;
        run.toggleBreakpoint(7);
        if (c.target < 0) {
            run.startContinue();
        } else {
            run.startToRow(c.target);
        }
        EXPECT_EQ(run.afterStep(c.state), c.end) << c.name;
        EXPECT_EQ(run.running(), c.end == RunEnd::none) << c.name;
        EXPECT_EQ(run.lastEnd(), c.end) << c.name;
    }
}

TEST(RunControl, ContinuingFromABreakpointLeavesItAndAnEndlessLoopHitsItAgain) {
    RunControl run;
    run.toggleBreakpoint(4);
    run.startContinue(); // standing at FETCH of row 4
    EXPECT_EQ(run.afterStep(atFetch(5)), RunEnd::none);
    EXPECT_EQ(run.afterStep(atFetch(4)), RunEnd::breakpoint); // JMP back to row 4
    EXPECT_FALSE(run.running());
    run.stop(); // no run: nothing to stop
    EXPECT_EQ(run.lastEnd(), RunEnd::breakpoint);
    run.startContinue();
    EXPECT_EQ(run.afterStep(atFetch(5)), RunEnd::none);
}

TEST(RunControl, TheUsersStopEndsTheRunAtOnce) {
    RunControl run;
    run.startToRow(9);
    EXPECT_EQ(run.afterStep(atFetch(5)), RunEnd::none);
    run.stop();
    EXPECT_FALSE(run.running());
    EXPECT_EQ(run.lastEnd(), RunEnd::stopped);
    EXPECT_EQ(run.afterStep(atFetch(9)), RunEnd::stopped); // a late step changes nothing
}

TEST(RunControl, AFailureEndsTheRun) {
    RunControl run;
    run.startContinue();
    run.fail();
    EXPECT_FALSE(run.running());
    EXPECT_EQ(run.lastEnd(), RunEnd::failed);
    EXPECT_EQ(run.afterStep(atFetch(1)), RunEnd::failed);
}

TEST(RunControl, SpeedsAndRedraws) {
    RunControl run;
    const struct {
        int speed;
        std::chrono::milliseconds pause;
    } speeds[] = {{1, 1000ms}, {2, 500ms}, {5, 200ms}, {10, 100ms}, {50, 20ms}, {0, 0ms}};
    ASSERT_EQ(std::size(speeds), runSpeeds.size());
    for (const auto &s : speeds) {
        run.setSpeed(s.speed);
        EXPECT_EQ(run.pauseBetweenSteps(), s.pause) << s.speed;
        EXPECT_EQ(run.animated(), s.speed != 0);
    }
    RedrawPacer pacer;
    const RedrawPacer::Clock::time_point t0 = RedrawPacer::Clock::now();
    EXPECT_TRUE(pacer.due(t0, false));
    EXPECT_FALSE(pacer.due(t0 + 39ms, false)); // at most 25 redraws a second
    EXPECT_TRUE(pacer.due(t0 + 40ms, false));
    EXPECT_FALSE(pacer.due(t0 + 41ms, false));
    pacer.took(8ms); // slow drawing: at most a tenth of the time goes to it
    EXPECT_FALSE(pacer.due(t0 + 119ms, false));
    EXPECT_TRUE(pacer.due(t0 + 120ms, false));
    EXPECT_TRUE(pacer.due(t0 + 121ms, true)); // animated: every step is shown
    EXPECT_TRUE(pacer.due(t0 + 121ms, true));
}

// The processor's state record as the board would send it.
StateRecord recordOf(processor &p) {
    const auto payload = state_payload(p);
    StateRecord r{};
    std::copy(payload.begin() + data_memory_size, payload.end(), r.begin());
    return r;
}

CodeMemoryImage assembled(const std::string &source) {
    const process_result image = run_process({KYRASM_PATH}, source);
    EXPECT_EQ(image.exit_code, 0) << image.err;
    CodeMemoryImage code{};
    std::copy(image.out.begin(), image.out.end(), code.begin());
    return code;
}

// Steps a program on the emulated processor the way the board does and checks, before every
// instruction step, that the predicted cycles are the clock edges the step really takes.
TEST(StepCycles, MatchTheProcessorOnEveryKindOfInstruction) {
    std::ifstream file(EXAMPLES_DIR "/subroutine.asm");
    const std::string example((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
    // Branches taken and not taken, a call, memory, immediates, STOP; the example adds more.
    const std::string programs[] = {
        "LDI R1, 3\nloop: SUBI R1, 1\nBREQ out\nJMP loop\nout: STS $90, R1\nLDS R2, $90\nSTOP\n",
        example,
    };
    for (const std::string &source : programs) {
        const CodeMemoryImage code = assembled(source);
        processor p;
        std::copy(code.begin(), code.end(), p.code.begin());
        EXPECT_EQ(instructionStepCycles(recordOf(p), code), 0u); // in WAIT before start
        start(p);
        RunControl run;
        unsigned steps = 0;
        for (; p.phase != unit_phase::wait && steps < 500; ++steps) {
            const StateRecord before = recordOf(p);
            unsigned edges = 0;
            do {
                clock_cycle(p);
                ++edges;
            } while (p.phase == unit_phase::execute);
            ASSERT_EQ(instructionStepCycles(before, code), edges) << "step " << steps;
            run.countInstructionStep(before, code);
        }
        EXPECT_LT(steps, 500u) << "the program ends with STOP";
        EXPECT_EQ(run.instructions(), steps);
    }
}

TEST(StepCycles, FromTheMiddleOfAnInstructionOnlyTheRestCounts) {
    const CodeMemoryImage code = assembled("LDI R1, 9\nLD R2, (R1)\nSTOP\n");
    processor p;
    std::copy(code.begin(), code.end(), p.code.begin());
    start(p);
    step_instruction(p); // LDI done, LD at FETCH
    RunControl run;
    StateRecord before = recordOf(p);
    clock_cycle(p); // fetch
    clock_cycle(p); // first step of LD
    run.countCycleStep(before, recordOf(p));
    EXPECT_EQ((std::pair{run.cycles(), run.instructions()}),
              (std::pair{std::uint64_t{1}, std::uint64_t{0}}));
    before = recordOf(p);
    unsigned edges = 0;
    do {
        clock_cycle(p);
        ++edges;
    } while (p.phase == unit_phase::execute);
    EXPECT_EQ(instructionStepCycles(before, code), edges);
    EXPECT_EQ(edges, 3u);
    run.countCycleStep(inWait, inWait); // WAIT: nothing runs
    EXPECT_EQ(run.cycles(), 1u);
    run.resetCounters();
    EXPECT_EQ(run.cycles() + run.instructions(), 0u);
}

} // namespace
