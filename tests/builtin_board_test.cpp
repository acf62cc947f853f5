// The board built into the program ("sim"): the same protocol as a board on a wire, answered in
// process, and the free clock that catches up with the time.
#include "board/board_link.h"
#include "sim/free_clock.h"
#include "tests/support/model_program.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

using namespace std::chrono_literals;
using time_point = free_clock::clock_type::time_point;

// Joins both records into 288 bytes, data first, the layout model_payload is compared in. A failed
// read is recorded but does not stop the test, since ASSERT cannot be used in a function that
// returns a value.
bytes read_payload(BoardLink &link) {
    bytes data(256), state(32);
    EXPECT_EQ(link.readState(data.data(), state.data()), 0);
    data.insert(data.end(), state.begin(), state.end());
    return data;
}

// Every command sent to the board is mirrored on a separate model, and the two payloads must agree
// after each step.
TEST(BuiltinBoard, AnswersTheProtocolAsTheModelRuns) {
    BoardLink link(BoardLink::builtinDevice);
    const bytes program = assemble(counting_program);
    const bytes data = patterned_data();
    processor model = loaded_model(program, data);

    testing::internal::CaptureStdout();
    ASSERT_EQ(link.checkBoard(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "open_port:fd=0: Abierto puerto sim\n");
    // With the free clock stopped, only the step commands move the board, so it cannot run ahead
    // of the model between a step and its read.
    ASSERT_EQ(link.stopClock(), 0);
    ASSERT_EQ(link.loadMemories(program.data(), data.data()), 0);
    ASSERT_EQ(link.finishLoad(), 0);
    reset(model);
    EXPECT_EQ(read_payload(link), model_payload(model));
    ASSERT_EQ(link.activateStart(), 0);
    start(model);
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(link.stepCycle(), 0);
        clock_cycle(model);
        EXPECT_EQ(read_payload(link), model_payload(model)) << "cycle " << i;
    }
    // Instruction steps go on from wherever the seven single cycles left both sides, with no reset
    // between.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(link.stepInstruction(), 0);
        step_instruction(model);
        EXPECT_EQ(read_payload(link), model_payload(model)) << "instruction " << i;
    }
}

// Linux gives ru_maxrss in KiB. It is a peak that never falls, so the difference of two calls is
// growth beyond the earlier peak.
long peakMemoryKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A run holds the port for millions of requests: the replies read must not pile up.
TEST(BuiltinBoard, AHeldPortKeepsNoReplyOnceRead) {
    BoardLink link(BoardLink::builtinDevice);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(link.holdPort());
    std::uint8_t data[256], state[32];
    const long before = peakMemoryKiB();
    for (int i = 0; i < 100000; ++i) { // 29 MB of replies
        ASSERT_EQ(link.readState(data, state), 0);
    }
    // Keeping even a third of the replies would add over 9 MB and pass this limit.
    EXPECT_LT(peakMemoryKiB() - before, 8 * 1024);
    link.releasePort();
    testing::internal::GetCapturedStdout();
}

TEST(BuiltinBoard, KeepsItsStateWhileTheLinkUsesAnotherDevice) {
    BoardLink link(BoardLink::builtinDevice);
    link.builtinBoard().with([](simulated_board &board) { board.setSwitches(0x5A); });
    const bytes program = assemble("LDI R1, 9\nSTOP\n");
    ASSERT_EQ(link.loadMemories(program.data(), nullptr), 0);
    // The simulated board belongs to the link and not to an opening of the port, so its switches
    // and code must outlast the change of device and back.
    link.setPortName("/nonexistent/tty");
    EXPECT_EQ(link.checkBoard(), -1);
    link.setPortName(BoardLink::builtinDevice);
    const bytes payload = read_payload(link);
    EXPECT_EQ(payload[0x80], 0x5A);
    const std::uint8_t first =
        link.builtinBoard().with([](simulated_board &board) { return board.state().code[0]; });
    EXPECT_EQ(first, program[0]);
}

TEST(BuiltinBoard, HalfSentBlockNeverReachesMemory) {
    builtin_transport line;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(line.open("sim"));
    // Command 2 calls for 256 data bytes and only ten follow, so the block stays 246 short.
    const bytes partial = {2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    line.write(partial.data(), static_cast<int>(partial.size()));
    std::uint8_t reply[4] = {};
    // Only the accept byte: no 0xFC for a short block.
    EXPECT_EQ(line.read(reply, 4, std::chrono::milliseconds(0)), 1);
    EXPECT_EQ(reply[0], 0xF8);
    // Closing drops the unfinished block. Were it kept, the 128 sent next would be taken as its
    // eleventh data byte and get no reply.
    line.close();
    ASSERT_TRUE(line.open("sim"));
    const std::uint8_t check = 128;
    line.write(&check, 1);
    EXPECT_EQ(line.read(reply, 4, std::chrono::milliseconds(0)), 1);
    EXPECT_EQ(reply[0], 0xFF); // a command again, not the rest of a block
    testing::internal::GetCapturedStdout();
    const auto data = line.board().with([](simulated_board &board) { return board.state().data; });
    // Sixteen bytes cover the places the ten sent values would have filled.
    EXPECT_EQ(bytes(data.begin(), data.begin() + 16), bytes(16, 0));
}

TEST(BuiltinBoard, FreeClockRunsTheEdgesTheTimeHasEarned) {
    simulated_board board(1000);
    const bytes program = assemble(counting_program);
    std::vector<std::uint8_t> reply;
    const time_point t0{};
    // The time is passed in, so the test never waits. The temporary holding the command lives
    // until the end of this statement, so its pointer is good only during the call.
    board.receive(bytes{3}.data(), 1, reply, t0);
    board.receive(program.data(), program.size(), reply, t0);
    // The same bytes as finishLoad, activateStart and enableClock; the clock starts at t0.
    board.receive(bytes{4, 8, 64}.data(), 3, reply, t0);
    EXPECT_TRUE(board.clockRunning());
    board.catchUp(t0 + 10ms); // edges at 0, 1, ..., 10 ms
    processor model;
    std::copy(program.begin(), program.end(), model.code.begin());
    start(model);
    // Eleven cycles, because the edge at 0 ms counts as well as the one at 10 ms.
    for (int i = 0; i < 11; ++i) {
        clock_cycle(model);
    }
    EXPECT_EQ(board.state().r, model.r);
    EXPECT_EQ(board.state().pc, model.pc);
    board.receive(bytes{32}.data(), 1, reply, t0 + 10ms);
    board.catchUp(t0 + 1s); // stopped: nothing more
    EXPECT_EQ(board.state().pc, model.pc);
}

// The first edge is due at the start itself, so the count is the whole periods passed plus one:
// 2500 us at 1000 Hz is 2 + 1 = 3. A rate of 0 gives a fixed batch whatever the time. An hour at
// 100 MHz would be 360,000,000,000 edges and is cut to 1,000,000.
TEST(FreeClock, DueEdges) {
    struct due_case {
        unsigned hz;
        std::chrono::nanoseconds later;
        std::uint64_t due;
    };
    const due_case cases[] = {
        {1000, 0ms, 1},           {1000, 999us, 1}, {1000, 1ms, 2},
        {1000, 2500us, 3},        {1, 3s, 4},       {0, 0ms, free_clock::unthrottled_batch},
        {100000000, 1h, 1000000}, // far behind: no catching up
    };
    for (const due_case &c : cases) {
        // due() uses up the edges it reports, so each case needs a fresh clock.
        free_clock clock(c.hz);
        const time_point t0{};
        clock.start(t0);
        EXPECT_EQ(clock.due(t0 + c.later), c.due) << c.hz << " Hz, " << c.later.count() << " ns";
    }
    free_clock clock(1000);
    clock.start(time_point{});
    EXPECT_EQ(clock.due(time_point{} + 1ms), 2u);
    EXPECT_EQ(clock.due(time_point{} + 1ms), 0u); // already run
    // The edges at 0 and 1 ms are spent, so the next is at 2 ms even when asked with time 0.
    EXPECT_EQ(clock.nextEdge(time_point{}), time_point{} + 2ms);
}

} // namespace
