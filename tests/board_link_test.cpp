/*
 * Runs BoardLink against a fake board and checks the results returned, the bytes that reached the
 * board and the text put on the console. A test usually scripts the answer to a command byte,
 * makes the request and compares; a script is the immediate reply, the number of block bytes to
 * take in, and the reply after that block. Success is 0 and failures are negative, and in the
 * longer exchanges the number tells how far things got. Further tests cover sharing one port, and
 * the last ones call the serial functions directly on a pseudo-terminal.
 */
#include "board/board_link.h"
#include "tests/support/fake_board.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <numeric>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Long enough for the fake board's thread to answer one byte, short enough for silent lines.
constexpr auto shortTimeout = 30ms;

// The values are bytes and wrap after 255: counting(512, 7) starts at 7 and holds 0 at index 249.
// Neighbours differ, so a lost or shifted byte shows in a comparison.
bytes counting(std::size_t n, std::uint8_t start) {
    bytes b(n);
    std::iota(b.begin(), b.end(), start);
    return b;
}

// Lets an expected exchange be written as its pieces, command byte then block, in the order they
// go over the line.
bytes concat(std::initializer_list<bytes> parts) {
    bytes all;
    for (const bytes &p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// A request of one byte out and one byte back: command is what must reach the board, reply the one
// answer that counts as success.
struct simple_operation {
    const char *name;
    std::function<int(BoardLink &)> run;
    std::uint8_t command;
    std::uint8_t reply;
};

// checkBoard alone expects 0xFF, the others 0xF8. NoDeviceFailsEveryOperation takes its message
// count from the size of this table, so a new row is covered there as well.
const simple_operation simple_operations[] = {
    {"checkBoard", [](BoardLink &l) { return l.checkBoard(); }, 128, 0xFF},
    {"activateStart", [](BoardLink &l) { return l.activateStart(); }, 8, 0xF8},
    {"finishLoad", [](BoardLink &l) { return l.finishLoad(); }, 4, 0xF8},
    {"stepCycle", [](BoardLink &l) { return l.stepCycle(); }, 16, 0xF8},
    {"stepInstruction", [](BoardLink &l) { return l.stepInstruction(); }, 17, 0xF8},
    {"stopClock", [](BoardLink &l) { return l.stopClock(); }, 32, 0xF8},
    {"enableClock", [](BoardLink &l) { return l.enableClock(); }, 64, 0xF8},
};

TEST(BoardLink, EachCommandWithRightWrongAndNoReply) {
    FakeBoard board;
    BoardLink link(board.device(), shortTimeout);
    for (const simple_operation &op : simple_operations) {
        SCOPED_TRACE(op.name);
        // One board serves the whole table, so earlier commands are dropped for received() to hold
        // this one alone.
        board.clearReceived();
        board.script(op.command, {{op.reply}, 0, {}});
        EXPECT_EQ(op.run(link), 0);
        EXPECT_EQ(board.received(), bytes{op.command});

        // The other reply byte of the protocol counts as a wrong one.
        board.script(op.command,
                     {{static_cast<std::uint8_t>(op.reply == 0xFF ? 0xF8 : 0x00)}, 0, {}});
        // checkBoard is answered 0xF8 here and the others 0x00. A byte that arrives but does not
        // match gives -2, while silence gives -1.
        EXPECT_EQ(op.run(link), -2);

        board.script(op.command, {{}, 0, {}});
        EXPECT_EQ(op.run(link), -1);
    }
}

TEST(BoardLink, NoDeviceFailsEveryOperation) {
    BoardLink link("/dev/kyr-no-such-device", shortTimeout);
    bytes data(256), state(32), program(512);
    testing::internal::CaptureStdout();
    for (const simple_operation &op : simple_operations) {
        EXPECT_EQ(op.run(link), -1) << op.name;
    }
    EXPECT_EQ(link.readState(data.data(), state.data()), -1);
    // The port fails before any command goes out, so the result is -1 and not the -20 of a program
    // command left unanswered.
    EXPECT_EQ(link.loadMemories(program.data(), data.data()), -1);
    const std::string console = testing::internal::GetCapturedStdout();
    // Each request says that the port did not open, then that it could not be set up.
    std::string expected;
    // Seven simple operations plus readState and loadMemories make nine requests. Each tries the
    // port anew and prints the three lines once; loadMemories prints them once too, since it gives
    // up before the second memory.
    for (std::size_t i = 0; i < std::size(simple_operations) + 2; ++i) {
        expected += "open_port:fd=-1: No se puede abrir /dev/kyr-no-such-device\n"
                    "ERROR: No se pudo poner Configuración del Puerto\n"
                    "Error obteniendo configuración time-out actual\n";
    }
    EXPECT_EQ(console, expected);
}

TEST(BoardLink, SetPortNameAnnouncesAndRedirects) {
    FakeBoard board;
    BoardLink link("/dev/kyr-no-such-device", shortTimeout);
    testing::internal::CaptureStdout();
    EXPECT_EQ(link.setPortName(board.device()), 0);
    // The capture ends before checkBoard, so only the announcement is compared and not the message
    // of the opening that follows.
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(console, "Nuevo serie:" + board.device() + "\n");
    EXPECT_EQ(link.checkBoard(), 0);
}

// A run holds the port: one opening for all its requests, and no other program gets in.
TEST(BoardLink, AHeldPortServesManyRequestsAndKeepsOthersOut) {
    FakeBoard board;
    // 288 bytes are the 256 of data and the 32 of state that readState splits between its two
    // buffers.
    board.answerEverything(bytes(288, 0));
    BoardLink link(board.device(), shortTimeout);
    BoardLink other(board.device(), shortTimeout);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(link.holdPort());
    std::uint8_t data[256], state[32];
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(link.stepInstruction(), 0);
        EXPECT_EQ(link.readState(data, state), 0);
    }
    // The second link has its own opening of the same device, so it is shut out like another
    // program although both live in this process.
    EXPECT_EQ(other.checkBoard(), -1);
    link.releasePort();
    EXPECT_EQ(other.checkBoard(), 0);
    const std::string console = testing::internal::GetCapturedStdout();
    const auto count = [&](const std::string &text) {
        std::size_t n = 0;
        // The search resumes one character after the last match, which is what makes the loop
        // advance and end.
        for (std::size_t at = console.find(text); at != std::string::npos;
             at = console.find(text, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("Abierto puerto"), 2u) << console; // the held one, then the other's
    EXPECT_EQ(count("Puerto en uso por otro programa."), 1u) << console;
    // The refused checkBoard sent nothing: 128 appears once, from the call made after the release.
    EXPECT_EQ(board.received(), concat({bytes{17, 1, 17, 1, 17, 1}, bytes{128}}));
}

// Another program looking whether the line is free takes its lock for a moment: a request
// waits that out instead of calling the port in use.
TEST(BoardLink, ALockHeldForAMomentIsWaitedOut) {
    FakeBoard board;
    board.answerEverything(bytes(288, 0));
    // flock belongs to the opening and not to the process, so this separate descriptor really
    // competes with the link's. O_NONBLOCK keeps open from waiting for a carrier, and O_NOCTTY
    // keeps the line from becoming the controlling terminal.
    const int prober = open(board.device().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(prober, 0);
    ASSERT_EQ(flock(prober, LOCK_EX | LOCK_NB), 0);
    // The lock goes about 30 ms after the thread starts, while checkBoard is already trying on the
    // main thread, so a single attempt at the lock would normally fail.
    std::thread letGo([prober] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        flock(prober, LOCK_UN);
    });
    testing::internal::CaptureStdout();
    EXPECT_EQ(BoardLink(board.device(), shortTimeout).checkBoard(), 0);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(console.find("Puerto en uso"), std::string::npos) << console;
    // The thread still uses prober, so it must end before the descriptor is closed; a thread
    // destroyed without a join would also terminate the program.
    letGo.join();
    close(prober);
}

TEST(BoardLink, APortInUseIsToldFromOneThatIsMissingOrFree) {
    FakeBoard board;
    BoardLink holder(board.device(), shortTimeout);
    testing::internal::CaptureStdout();
    // Asking must leave no lock behind, or the holdPort that follows would fail.
    EXPECT_FALSE(BoardLink(board.device()).portInUse());
    ASSERT_TRUE(holder.holdPort());
    EXPECT_TRUE(BoardLink(board.device()).portInUse());
    holder.releasePort();
    EXPECT_FALSE(BoardLink(board.device()).portInUse());
    EXPECT_FALSE(BoardLink("/dev/kyr-no-such-device").portInUse());
    EXPECT_FALSE(BoardLink(BoardLink::builtinDevice).portInUse());
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(console.find("Puerto en uso"), std::string::npos) << "the question prints nothing";
}

TEST(BoardLink, APortThatDoesNotOpenIsNotHeld) {
    BoardLink link("/dev/kyr-no-such-device", shortTimeout);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(link.holdPort());
    EXPECT_EQ(link.stepInstruction(), -1);
    // Nothing is held at this point, so releasePort has to cope with being called without a
    // successful holdPort.
    link.releasePort();
    testing::internal::GetCapturedStdout();
}

// The program goes first, as command 3 and 512 bytes closed by 0xFE; the data follows as command 2
// and 256 bytes closed by 0xFC. A program failure gives -20 for silence, -21 for a refusal and -22
// for a bad or missing close, and the data is then not sent. Both data failures tried here give
// -3. A null pointer skips that memory, and two nulls send nothing and return 0.
TEST(BoardLink, LoadMemories) {
    const bytes program = counting(512, 7);
    const bytes data = counting(256, 100);
    struct load_case {
        const char *name;
        bool withProgram, withData;
        std::uint8_t programCommand; // which command gets the scripted answer below
        command_script answer;
        int result;
        bytes sent;
    };
    const load_case cases[] = {
        {"program and data",
         true,
         true,
         3,
         {{0xF8}, 512, {0xFE}},
         0,
         concat({{3}, program, {2}, data})},
        {"program closed with FC",
         true,
         true,
         3,
         {{0xF8}, 512, {0xFC}},
         -22,
         concat({{3}, program})},
        {"program silent after the block",
         true,
         true,
         3,
         {{0xF8}, 512, {}},
         -22,
         concat({{3}, program})},
        {"program refused", true, true, 3, {{0x00}, 0, {}}, -21, {3}},
        {"program unanswered", true, true, 3, {{}, 0, {}}, -20, {3}},
        {"data only", false, true, 3, {{0xF8}, 512, {0xFE}}, 0, concat({{2}, data})},
        {"neither", false, false, 3, {{0xF8}, 512, {0xFE}}, 0, {}},
        {"data closed with FE", false, true, 2, {{0xF8}, 256, {0xFE}}, -3, concat({{2}, data})},
        {"data refused", true, true, 2, {{0x00}, 0, {}}, -3, concat({{3}, program, {2}})},
    };
    for (const load_case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new board for each case, so commands other than the scripted one get the fake's usual
        // answer and not a script left by an earlier case.
        FakeBoard board;
        board.script(c.programCommand, c.answer);
        BoardLink link(board.device(), shortTimeout);
        EXPECT_EQ(link.loadMemories(c.withProgram ? program.data() : nullptr,
                                    c.withData ? data.data() : nullptr),
                  c.result);
        EXPECT_EQ(board.received(), c.sent);
    }
}

TEST(BoardLink, ReadState) {
    const bytes payload = counting(288, 1);
    // The reply is one accept byte, 256 data bytes, 32 state bytes and one end byte. The cuts
    // below count from that: 1 + 256 + 10 bytes leave the state record ten bytes long.
    const bytes good = FakeBoard::stateReply(payload);
    struct state_case {
        const char *name;
        bytes reply;
        int result;
        std::size_t dataFilled, stateFilled;
    };
    const state_case cases[] = {
        {"complete", good, 0, 256, 32},
        {"wrong end byte", concat({bytes(good.begin(), good.end() - 1), {0xE1}}), -5, 256, 32},
        {"no end byte", bytes(good.begin(), good.end() - 1), -4, 256, 32},
        {"cut in the state record", bytes(good.begin(), good.begin() + 1 + 256 + 10), -3, 256, 10},
        {"cut after 100 data bytes", bytes(good.begin(), good.begin() + 1 + 100), -2, 100, 0},
        {"not accepted", {0x00}, -1, 0, 0},
        {"silent", {}, -1, 0, 0},
    };
    for (const state_case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeBoard board;
        board.script(1, {c.reply, 0, {}});
        BoardLink link(board.device(), shortTimeout);
        // 0xAA marks what the call did not write, so the loops below can check where filling
        // stopped.
        bytes data(256, 0xAA), state(32, 0xAA);
        EXPECT_EQ(link.readState(data.data(), state.data()), c.result);
        EXPECT_EQ(board.received(), bytes{1});
        // Bytes received before a failure stay in the caller's buffers. With the reply cut after
        // 100 data bytes, data[99] is 100 and data[100] is still 0xAA.
        for (std::size_t i = 0; i < 256; ++i) {
            ASSERT_EQ(data[i], i < c.dataFilled ? payload[i] : 0xAA) << i;
        }
        for (std::size_t i = 0; i < 32; ++i) {
            ASSERT_EQ(state[i], i < c.stateFilled ? payload[256 + i] : 0xAA) << i;
        }
    }
}

// A step and the state read after it, both sent at once: each reply is told apart, also when
// the step's is missing and the read's comes alone.
TEST(BoardLink, StepAndReadState) {
    const bytes payload = counting(288, 1);
    // The step's result is returned and the read's comes through the last argument. That one is 1
    // when the step was refused or silent, even though the read was answered; after a good step it
    // is 0, -1 or -4, with the meanings readState gives them.
    struct step_read_case {
        const char *name;
        command_script step, read;
        int stepResult, readResult;
    };
    const command_script good = {FakeBoard::stateReply(payload), 0, {}};
    const step_read_case cases[] = {
        {"both answered", {{0xF8}, 0, {}}, good, 0, 0},
        {"step refused", {{0x00}, 0, {}}, good, -2, 1},
        {"step silent, read answered", {}, good, -1, 1},
        {"read silent", {{0xF8}, 0, {}}, {}, 0, -1},
        {"read refused", {{0xF8}, 0, {}}, {{0x00}, 0, {}}, 0, -1},
        {"read cut short",
         {{0xF8}, 0, {}},
         {bytes(good.reply.begin(), good.reply.end() - 1), 0, {}},
         0,
         -4},
    };
    for (const step_read_case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeBoard board;
        board.script(17, c.step);
        board.script(1, c.read);
        BoardLink link(board.device(), shortTimeout);
        bytes data(256, 0xAA), state(32, 0xAA);
        // Starts at 0, so the cases expecting another value prove that the call writes it.
        int readResult = 0;
        EXPECT_EQ(link.stepAndReadState(17, data.data(), state.data(), readResult), c.stepResult);
        EXPECT_EQ(readResult, c.readResult);
        // Both went out together; a refused step leaves the fake to take the second byte after
        // the link has returned.
        EXPECT_EQ(board.receivedAtLeast(2, std::chrono::seconds(1)), (bytes{17, 1}));
        if (c.readResult == 0) {
            EXPECT_EQ(data, bytes(payload.begin(), payload.begin() + 256));
            EXPECT_EQ(state, bytes(payload.begin() + 256, payload.end()));
        }
    }
}

// The serial functions on their own, on a pseudo-terminal whose other side the test drives.
class SerialPort : public testing::Test {
  protected:
    void SetUp() override {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        // The terminal's other side can be opened only after grantpt and unlockpt, so both come
        // before open_port.
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        testing::internal::CaptureStdout();
        port = open_port(ptsname(master));
        configure_port(port, B115200, "8N1");
        // The capture ends before the assertion, so a failed opening does not leave the console
        // captured.
        testing::internal::GetCapturedStdout();
        ASSERT_GE(port, 0);
    }
    void TearDown() override {
        close_port(port);
        close(master);
    }
    void boardSends(const bytes &b) {
        ASSERT_EQ(write(master, b.data(), b.size()), ssize_t(b.size()));
    }

    // gtest runs TearDown even after a fatal failure in SetUp; -1 then marks a descriptor that was
    // never opened.
    int master = -1;
    int port = -1;
};

TEST_F(SerialPort, ReadReturnsAsSoonAsTheBytesAreThere) {
    set_read_timeout(port, 10);
    boardSends(counting(32, 0));
    unsigned char buffer[32];
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read_bytes(port, buffer, 32), 32);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(bytes(buffer, buffer + 32), counting(32, 0));
}

TEST_F(SerialPort, ReadReturnsThePartialCountAtTheLimit) {
    set_read_timeout(port, 10);
    boardSends(counting(10, 0));
    unsigned char buffer[32];
    // The limit is 32 bytes x 10 tenths x 1 ms, the last argument being the length of a tenth:
    // about 320 ms, after which the ten bytes that came are reported.
    EXPECT_EQ(read_bytes(port, buffer, 32, 1ms), 10);
}

TEST_F(SerialPort, ReadOnASilentLineTimesOut) {
    set_read_timeout(port, 10);
    unsigned char buffer[4];
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read_bytes(port, buffer, 4, 2ms), 0);
    // 4 bytes x 10 tenths x 2 ms make the 80 ms that must pass at least.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 80ms);
}

TEST_F(SerialPort, ReadWithoutATimeOutSettingStillEnds) {
    // configure_port leaves VTIME 0: the read falls back to ten tenths per byte.
    unsigned char buffer[2];
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read_bytes(port, buffer, 2, 2ms), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 40ms);
}

TEST_F(SerialPort, FramingTable) {
    struct framing_case {
        const char *text;
        tcflag_t size;
        tcflag_t parity;
    };
    // The first character picks the size, and anything but 7 or 8 ends up as CS5, the empty text
    // included. 7S1 becomes eight bits without parity, because a space parity bit is a constant 0
    // in the eighth place. Characters after the third are ignored.
    const framing_case cases[] = {
        {"8N1", CS8, 0},
        {"8N1x", CS8, 0},
        {"8E1", CS8, PARENB},
        {"7E1", CS7, PARENB},
        {"7O1", CS7, PARENB | PARODD},
        {"7S1", CS8, 0},
        {"9N1", CS5, 0},
        {"", CS5, 0},
    };
    for (const framing_case &c : cases) {
        SCOPED_TRACE(c.text);
        const termios applied = configure_port(port, B115200, c.text);
        EXPECT_EQ(applied.c_cflag & CSIZE, c.size);
        // All cases reuse one port, so 7S1 after 7O1 also shows that old parity flags are cleared.
        EXPECT_EQ(applied.c_cflag & (PARENB | PARODD), c.parity);
        EXPECT_EQ(applied.c_cflag & CSTOPB, 0u);
        EXPECT_EQ(applied.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
        EXPECT_EQ(applied.c_lflag, 0u);
        EXPECT_EQ(cfgetospeed(&applied), speed_t(B115200));
    }
}

TEST(SerialPortMessages, OpenAndCloseOnAMissingDevice) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(open_port("/dev/kyr-missing"), -1);
    // Closing -1 succeeds and prints nothing: the captured text holds the opening's line alone.
    EXPECT_EQ(close_port(-1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "open_port:fd=-1: No se puede abrir /dev/kyr-missing\n");
}

} // namespace
