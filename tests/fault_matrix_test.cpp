// Faults on the serial line at every position of every exchange: the link's result code, the
// bytes it delivers, and that it never waits longer than its time-outs allow.
#include "board/board_link.h"
#include "tests/support/fake_board.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <optional>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Short enough for the whole matrix to run in well under a minute, long enough for the fake
// board's thread on a loaded machine.
constexpr auto byteTimeout = 30ms;
// Opening, configuring and closing the port on top of the waits.
constexpr auto overhead = 300ms;

struct fault_case {
    std::string name;
    std::uint8_t command;
    command_script answer;
    int expected;
    int waitedBytes; // the most bytes the link may wait for: its time limit
};

std::vector<fault_case> simpleCommandCases() {
    std::vector<fault_case> cases;
    for (std::uint8_t command : {128, 8, 4, 16, 17, 32, 64}) {
        const std::uint8_t good = command == 128 ? 0xFF : 0xF8;
        const std::string name = "command " + std::to_string(command);
        cases.push_back({name + " silent before the reply", command, {{}, 0, {}}, -1, 1});
        cases.push_back({name + " wrong reply", command, {{0x00}, 0, {}}, -2, 1});
        cases.push_back({name + " the other reply",
                         command,
                         {{static_cast<std::uint8_t>(good == 0xFF ? 0xF8 : 0xFF)}, 0, {}},
                         -2,
                         1});
        cases.push_back(
            {name + " noise after the reply", command, {{good, 0x55, 0xAA}, 0, {}}, 0, 1});
    }
    return cases;
}

int run(BoardLink &link, std::uint8_t command) {
    switch (command) {
    case 128:
        return link.checkBoard();
    case 8:
        return link.activateStart();
    case 4:
        return link.finishLoad();
    case 16:
        return link.stepCycle();
    case 17:
        return link.stepInstruction();
    case 32:
        return link.stopClock();
    default:
        return link.enableClock();
    }
}

void expectWithinLimit(std::chrono::steady_clock::duration took, int waitedBytes) {
    EXPECT_LE(took, byteTimeout * waitedBytes + overhead)
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

TEST(FaultMatrix, OneByteExchanges) {
    FakeBoard board;
    BoardLink link(board.device(), byteTimeout);
    for (const fault_case &c : simpleCommandCases()) {
        SCOPED_TRACE(c.name);
        board.answerEverything(bytes(288, 0));
        board.script(c.command, c.answer);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(run(link, c.command), c.expected);
        expectWithinLimit(std::chrono::steady_clock::now() - start, c.waitedBytes);
        // Whatever came before, the next request starts clean.
        board.answerEverything(bytes(288, 0));
        EXPECT_EQ(link.checkBoard(), 0);
    }
}

TEST(FaultMatrix, LoadingProgramAndData) {
    struct load_case {
        std::string name;
        std::uint8_t command;
        command_script answer;
        int expected;
        int waitedBytes;
        std::size_t sentBytes; // after a program failure no data goes out
    };
    const std::vector<load_case> cases = {
        {"program: silent before the reply", 3, {{}, 0, {}}, -20, 1, 1},
        {"program: wrong reply", 3, {{0x00}, 0, {}}, -21, 1, 1},
        {"program: silent at the closing byte", 3, {{0xF8}, 512, {}}, -22, 2, 513},
        {"program: wrong closing byte", 3, {{0xF8}, 512, {0xFC}}, -22, 2, 513},
        // The stray byte is taken as the reply to the data command.
        {"program: noise after the closing byte", 3, {{0xF8}, 512, {0xFE, 0x13}}, -3, 3, 514},
        {"data: silent before the reply", 2, {{}, 0, {}}, -3, 3, 514},
        {"data: wrong reply", 2, {{0xFE}, 0, {}}, -3, 3, 514},
        {"data: silent at the closing byte", 2, {{0xF8}, 256, {}}, -3, 4, 770},
        {"data: wrong closing byte", 2, {{0xF8}, 256, {0xFE}}, -3, 4, 770},
        {"data: noise after the closing byte", 2, {{0xF8}, 256, {0xFC, 0x99}}, 0, 4, 770},
    };
    const bytes program(512, 0x28), data(256, 0x5A);
    for (const load_case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeBoard board;
        board.script(c.command, c.answer);
        BoardLink link(board.device(), byteTimeout);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(link.loadMemories(program.data(), data.data()), c.expected);
        expectWithinLimit(std::chrono::steady_clock::now() - start, c.waitedBytes);
        EXPECT_EQ(board.receivedAtLeast(c.sentBytes, 1s).size(), c.sentBytes);
    }
}

TEST(FaultMatrix, ReadingTheState) {
    bytes payload(288);
    std::iota(payload.begin(), payload.end(), 1);
    const bytes good = FakeBoard::stateReply(payload);
    const auto cut = [&](std::size_t keep) { return bytes(good.begin(), good.begin() + keep); };
    const auto wrongAt = [&](std::size_t position) {
        bytes b = good;
        b[position] ^= 0xFF;
        return b;
    };
    struct state_case {
        std::string name;
        bytes reply;
        int expected;
        std::size_t wrongPayloadByte; // a corrupted byte that arrives as data, or none (0)
    };
    const std::vector<state_case> cases = {
        {"silent before the reply", {}, -1, 0},
        {"wrong reply", wrongAt(0), -1, 0},
        {"cut at the first data byte", cut(1), -2, 0},
        {"cut in the middle of the data", cut(1 + 128), -2, 0},
        {"cut at the last data byte", cut(1 + 255), -2, 0},
        {"cut at the first state byte", cut(1 + 256), -3, 0},
        {"cut in the middle of the state", cut(1 + 256 + 16), -3, 0},
        {"cut at the last state byte", cut(1 + 256 + 31), -3, 0},
        {"silent at the end byte", cut(1 + 288), -4, 0},
        {"wrong end byte", wrongAt(1 + 288), -5, 0},
        {"wrong first data byte", wrongAt(1), 0, 1},
        {"wrong middle data byte", wrongAt(1 + 128), 0, 129},
        {"wrong last data byte", wrongAt(1 + 255), 0, 256},
        {"wrong first state byte", wrongAt(1 + 256), 0, 257},
        {"wrong last state byte", wrongAt(1 + 287), 0, 288},
    };
    FakeBoard board;
    BoardLink link(board.device(), byteTimeout);
    for (const state_case &c : cases) {
        SCOPED_TRACE(c.name);
        board.script(1, {c.reply, 0, {}});
        bytes data(256), state(32);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(link.readState(data.data(), state.data()), c.expected);
        expectWithinLimit(std::chrono::steady_clock::now() - start, 1 + 256 + 32 + 1);
        if (c.expected == 0) {
            bytes got = data;
            got.insert(got.end(), state.begin(), state.end());
            bytes sent = payload;
            if (c.wrongPayloadByte != 0) {
                sent[c.wrongPayloadByte - 1] ^= 0xFF;
            }
            EXPECT_EQ(got, sent);
        }
    }
}

// Faults found in the link, one row each: a board that falls silent in the middle of a block is
// given up after one byte time, not one per byte still expected; a slow board that keeps sending
// gets its whole time; an interruption from another thread cuts the waiting request short and
// only that one.
TEST(FaultMatrix, LinkFaultTable) {
    bytes payload(288);
    std::iota(payload.begin(), payload.end(), 1);
    const bytes good = FakeBoard::stateReply(payload);
    struct link_case {
        std::string name;
        command_script answer;
        std::chrono::milliseconds byteTime;
        std::optional<std::chrono::milliseconds> interruptAfter; // from another thread
        bool interruptedBefore;                                  // a request cut earlier
        int expected;
        std::chrono::milliseconds fastest, slowest;
    };
    const link_case cases[] = {
        {"silent after 10 data bytes",
         {bytes(good.begin(), good.begin() + 11), 0, {}},
         1s,
         {},
         false,
         -2,
         900ms,
         1500ms},
        {"silent after the data",
         {bytes(good.begin(), good.begin() + 257), 0, {}},
         1s,
         {},
         false,
         -3,
         900ms,
         1500ms},
        {"slow but steady: pieces 80 ms apart, 100 ms per byte",
         {good, 0, {}, 29, 80ms},
         100ms,
         {},
         false,
         0,
         700ms,
         5s},
        {"interrupted while the block waits",
         {bytes(good.begin(), good.begin() + 11), 0, {}},
         1s,
         200ms,
         false,
         -2,
         150ms,
         500ms},
        {"interrupted before it began", {good, 0, {}}, 1s, {}, true, 0, 0ms, 500ms},
    };
    FakeBoard board;
    for (const link_case &c : cases) {
        SCOPED_TRACE(c.name);
        BoardLink link(board.device(), c.byteTime);
        board.script(1, c.answer);
        if (c.interruptedBefore) {
            link.interrupt();
        }
        std::thread interrupter;
        if (c.interruptAfter) {
            interrupter = std::thread([&link, wait = *c.interruptAfter] {
                std::this_thread::sleep_for(wait);
                link.interrupt();
            });
        }
        bytes data(256), state(32);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(link.readState(data.data(), state.data()), c.expected);
        const auto took = std::chrono::steady_clock::now() - start;
        if (interrupter.joinable()) {
            interrupter.join();
        }
        EXPECT_GE(took, c.fastest);
        EXPECT_LE(took, c.slowest);
        if (c.expected == 0) {
            data.insert(data.end(), state.begin(), state.end());
            EXPECT_EQ(data, payload);
        }
        // Whatever came before, the next request is whole.
        board.answerEverything(bytes(288, 0));
        EXPECT_EQ(link.checkBoard(), 0);
    }
}

std::string fileText(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// What the port field may name besides a free serial line: the link fails at once, writes
// nothing into it, and the console says why.
TEST(FaultMatrix, PortsThatAreNoFreeSerialLine) {
    char folderTemplate[] = "/tmp/kyr-ports-XXXXXX";
    const std::string folder = mkdtemp(folderTemplate);
    const std::string file = folder + "/notes.txt", fifo = folder + "/fifo";
    std::ofstream(file) << "KYR notes";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    FakeBoard board;
    testing::internal::CaptureStdout();
    const port_handle holder = open_port(board.device().c_str());
    configure_port(holder, B115200, "8N1");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(holder, invalid_port);
    // The holder's exchange is under way: its reply waits in the line's input.
    const unsigned char check = 128;
    write_bytes(holder, &check, 1);

    struct port_case {
        std::string name;
        std::string device;
        std::string console;
    };
    const std::vector<port_case> cases = {
        {"regular file", file, "No se puede abrir " + file + ": no es un dispositivo serie\n"},
        {"FIFO", fifo, "No se puede abrir " + fifo + ": no es un dispositivo serie\n"},
        {"directory", folder, "No se puede abrir " + folder + "\n"},
        {"line held by another program", board.device(),
         board.device() + ": Puerto en uso por otro programa.\n"},
    };
    const bytes program(512, 0x28);
    for (const port_case &c : cases) {
        SCOPED_TRACE(c.name);
        BoardLink link(c.device, byteTimeout);
        testing::internal::CaptureStdout();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(link.checkBoard(), -1);
        EXPECT_EQ(link.loadMemories(program.data(), nullptr), -1);
        EXPECT_LE(std::chrono::steady_clock::now() - start, overhead);
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_NE(console.find(c.console), std::string::npos);
        // The settings are still tried on the port that did not open, and fail aloud.
        EXPECT_NE(console.find(c.console + "ERROR: No se pudo poner Configuración del Puerto\n"
                                           "Error obteniendo configuración time-out actual\n"),
                  std::string::npos)
            << console;
    }
    EXPECT_EQ(fileText(file), "KYR notes");
    EXPECT_EQ(board.receivedAtLeast(1, 1s), bytes{128});
    unsigned char reply = 0;
    EXPECT_EQ(read_bytes(holder, &reply, 1), 1);
    EXPECT_EQ(reply, 0xFF);

    // Released, the line serves the next program.
    close_port(holder);
    BoardLink link(board.device(), byteTimeout);
    EXPECT_EQ(link.checkBoard(), 0);
    std::remove(file.c_str());
    std::remove(fifo.c_str());
    rmdir(folder.c_str());
}

// A terminal named as the port gets back its echo and line editing after each request.
TEST(FaultMatrix, ATerminalGetsItsSettingsBack) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string device = ptsname(master);
    const int terminal = open(device.c_str(), O_RDWR | O_NOCTTY);
    termios before;
    ASSERT_EQ(tcgetattr(terminal, &before), 0);
    ASSERT_NE(before.c_lflag & (ECHO | ICANON), 0u);

    BoardLink link(device, byteTimeout);
    testing::internal::CaptureStdout();
    EXPECT_EQ(link.checkBoard(), -1);
    testing::internal::GetCapturedStdout();
    termios after;
    ASSERT_EQ(tcgetattr(terminal, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    close(terminal);
    close(master);
}

// A pseudo-terminal standing for a board's device, with no thread behind it: the claim's cases
// fork, and a child of a threaded process may not take locks another thread held.
struct bare_device {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    std::string path;
    bare_device() {
        EXPECT_GE(master, 0);
        grantpt(master);
        unlockpt(master);
        path = ptsname(master);
    }
    ~bare_device() { close(master); }
};

// A process of its own that takes the claim, says so, and waits to be killed.
pid_t claimInChild(const std::string &device) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        board_claim claim;
        const char taken = claim.take(device) ? 'y' : 'n';
        (void)!write(ready[1], &taken, 1);
        for (;;) {
            pause();
        }
    }
    char taken = 0;
    EXPECT_EQ(read(ready[0], &taken, 1), 1);
    EXPECT_EQ(taken, 'y');
    close(ready[0]);
    close(ready[1]);
    return child;
}

// The board's claim: who holds it keeps every other claimant of ours away, under any name of the
// device, until it lets go, turns to another port or its process ends however it ends. A lock
// file planted by someone else neither stops the claim nor makes it wait.
TEST(FaultMatrix, TheBoardsClaim) {
    struct holders {
        bare_device device, other;
        std::string alias; // a symbolic link to the device
        BoardLink holder{device.path};
        pid_t child = -1;
        std::string planted;
    };
    struct claim_case {
        std::string name;
        std::function<void(holders &)> first; // what the first claimant does
        bool secondTakes;                     // a claimant that comes after
    };
    const std::vector<claim_case> cases = {
        {"nobody holds it", [](holders &) {}, true},
        {"another link holds it", [](holders &h) { EXPECT_TRUE(h.holder.claimBoard()); }, false},
        {"its holder claims it again",
         [](holders &h) {
             EXPECT_TRUE(h.holder.claimBoard());
             EXPECT_TRUE(h.holder.claimBoard());
         },
         false},
        {"held under another name of the device",
         [](holders &h) {
             h.holder.setPortName(h.alias);
             EXPECT_TRUE(h.holder.claimBoard());
         },
         false},
        {"its holder let it go",
         [](holders &h) {
             EXPECT_TRUE(h.holder.claimBoard());
             h.holder.releaseBoard();
         },
         true},
        {"its holder turned to another port",
         [](holders &h) {
             EXPECT_TRUE(h.holder.claimBoard());
             h.holder.setPortName(h.other.path);
         },
         true},
        {"held by another process", [](holders &h) { h.child = claimInChild(h.device.path); },
         false},
        {"the process that held it was killed",
         [](holders &h) {
             const pid_t child = claimInChild(h.device.path);
             kill(child, SIGKILL);
             waitpid(child, nullptr, 0);
         },
         true},
        {"a FIFO planted where the lock file goes",
         [](holders &h) {
             struct stat info;
             ASSERT_EQ(stat(h.device.path.c_str(), &info), 0);
             h.planted = "/run/lock/kyr-board-" + std::to_string(info.st_rdev) + ".lock";
             std::remove(h.planted.c_str());
             ASSERT_EQ(mkfifo(h.planted.c_str(), 0600), 0);
             EXPECT_TRUE(h.holder.claimBoard());
         },
         false},
        {"the built-in board, which is this program's alone",
         [](holders &h) {
             h.holder.setPortName(BoardLink::builtinDevice);
             EXPECT_TRUE(h.holder.claimBoard());
             h.device.path = BoardLink::builtinDevice;
         },
         true},
    };
    for (const claim_case &c : cases) {
        SCOPED_TRACE(c.name);
        holders h;
        h.alias = "/tmp/kyr-claim-alias-" + std::to_string(getpid());
        std::remove(h.alias.c_str());
        ASSERT_EQ(symlink(h.device.path.c_str(), h.alias.c_str()), 0);
        testing::internal::CaptureStdout(); // "Nuevo serie:" of the changed port names
        c.first(h);
        const auto start = std::chrono::steady_clock::now();
        BoardLink second(h.device.path);
        EXPECT_EQ(second.claimBoard(), c.secondTakes);
        EXPECT_LE(std::chrono::steady_clock::now() - start, overhead);
        testing::internal::GetCapturedStdout();
        if (h.child > 0) {
            kill(h.child, SIGKILL);
            waitpid(h.child, nullptr, 0);
        }
        std::remove(h.alias.c_str());
        if (!h.planted.empty()) {
            std::remove(h.planted.c_str());
            // and the lock file the claim made in the other folder instead
            std::remove(("/tmp" + h.planted.substr(std::string("/run/lock").size())).c_str());
        }
    }
}

// The claim is no part of the exchange: a claimed link's requests are the bytes they always were.
TEST(FaultMatrix, AClaimedLinkSendsTheSameBytes) {
    FakeBoard board;
    BoardLink link(board.device(), byteTimeout);
    ASSERT_TRUE(link.claimBoard());
    bytes data(256), state(32);
    EXPECT_EQ(link.checkBoard(), 0);
    EXPECT_EQ(link.readState(data.data(), state.data()), 0);
    EXPECT_EQ(link.stepCycle(), 0);
    EXPECT_EQ(board.receivedAtLeast(3, 1s), (bytes{128, 1, 16}));
}

} // namespace
