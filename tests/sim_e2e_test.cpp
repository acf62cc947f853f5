// The real kyrsim on its pseudo-terminal, driven through the real BoardLink.
#include "board/board_link.h"
#include "sim/line_output.h"
#include "sim/options.h"
#include "sim/panel.h"
#include "sim/processor.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/model_program.h"
#include "tests/support/run_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class Kyrsim : public testing::Test {
  protected:
    void start_sim(std::vector<std::string> extra = {}) {
        std::vector<std::string> argv = {KYRSIM_PATH};
        argv.insert(argv.end(), extra.begin(), extra.end());
        sim = std::make_unique<child_process>(argv);
        const std::string banner = sim->read_line();
        const std::string prefix = "kyrsim: board on ";
        ASSERT_EQ(banner.rfind(prefix, 0), 0u) << banner;
        device = banner.substr(prefix.size());
        link = std::make_unique<BoardLink>(device);
    }

    bytes read_payload() {
        bytes data(256), state(32);
        EXPECT_EQ(link->readState(data.data(), state.data()), 0);
        data.insert(data.end(), state.begin(), state.end());
        return data;
    }

    std::unique_ptr<child_process> sim;
    std::unique_ptr<BoardLink> link;
    std::string device;
};

TEST_F(Kyrsim, ReplaysTheModelCycleForCycle) {
    start_sim();
    const bytes program = assemble(counting_program);
    const bytes data = patterned_data();
    processor model = loaded_model(program, data);

    ASSERT_EQ(link->checkBoard(), 0);
    ASSERT_EQ(link->stopClock(), 0);
    ASSERT_EQ(link->loadMemories(program.data(), data.data()), 0);
    ASSERT_EQ(link->finishLoad(), 0);
    reset(model);
    EXPECT_EQ(read_payload(), model_payload(model));

    ASSERT_EQ(link->activateStart(), 0);
    start(model);
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(link->stepCycle(), 0);
        clock_cycle(model);
        EXPECT_EQ(read_payload(), model_payload(model)) << "cycle " << i;
    }
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(link->stepInstruction(), 0);
        step_instruction(model);
        EXPECT_EQ(read_payload(), model_payload(model)) << "instruction " << i;
    }
}

TEST_F(Kyrsim, FreeClockRunsUntilAStepStopsIt) {
    start_sim({"--hz", "0"});
    const bytes program = assemble(counting_program);
    ASSERT_EQ(link->loadMemories(program.data(), nullptr), 0);
    ASSERT_EQ(link->finishLoad(), 0);
    ASSERT_EQ(link->activateStart(), 0);
    ASSERT_EQ(link->enableClock(), 0);
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(link->stepInstruction(), 0);
    const bytes first = read_payload();
    const bytes again = read_payload();
    EXPECT_EQ(first, again);   // stopped
    EXPECT_NE(first[0x82], 0); // the program ran and wrote the display
    EXPECT_EQ(first[data_memory_size + record_byte::SIGNALS_1],
              0x09); // stopped at FETCH after a whole instruction
}

TEST_F(Kyrsim, HalfSentBlockNeverReachesMemory) {
    start_sim();
    const port_handle port = open_port(device.c_str());
    configure_port(port, B115200, "8N1");
    set_read_timeout(port, 10);
    const bytes partial = {2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    write_bytes(port, partial.data(), static_cast<int>(partial.size()));
    unsigned char reply = 0;
    EXPECT_EQ(read_bytes(port, &reply, 1), 1);
    EXPECT_EQ(reply, 0xF8);
    close_port(port);
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(link->checkBoard(), 0);
    const bytes payload = read_payload();
    EXPECT_EQ(bytes(payload.begin(), payload.begin() + 16), bytes(16, 0));
}

TEST_F(Kyrsim, UnknownBytesAreIgnored) {
    start_sim({"--trace"});
    const port_handle port = open_port(device.c_str());
    configure_port(port, B115200, "8N1");
    set_read_timeout(port, 1);
    const bytes noise = {0, 5, 99, 200, 255, 128};
    write_bytes(port, noise.data(), static_cast<int>(noise.size()));
    unsigned char reply[4] = {};
    EXPECT_EQ(read_bytes(port, reply, 2), 1);
    EXPECT_EQ(reply[0], 0xFF);
    close_port(port);
}

TEST_F(Kyrsim, PanelSetsInputsAndShowsTheDisplay) {
    start_sim({"--sw", "0x21"});
    const bytes program = assemble("LDS R1, $80\nSTS $82, R1\nSTOP\n");
    ASSERT_EQ(link->loadMemories(program.data(), nullptr), 0);
    ASSERT_EQ(read_payload()[0x80], 0x21);

    sim->write_input("sw 90\nbtn $03\nnonsense\nstate\n");
    EXPECT_EQ(sim->read_line(), panel_help);
    EXPECT_EQ(sim->read_line().rfind("R0=00 R1=00", 0), 0u);
    const bytes payload = read_payload();
    EXPECT_EQ(payload[0x80], 90);
    EXPECT_EQ(payload[0x81], 3);

    ASSERT_EQ(link->finishLoad(), 0);
    ASSERT_EQ(link->activateStart(), 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(link->stepInstruction(), 0);
    }
    EXPECT_EQ(sim->read_line(), "DISP $82=5A $83=00");
}

// Every way of ending it from outside removes the link, at once even while a paced reply is
// still going out.
TEST_F(Kyrsim, SignalsRemoveTheLinkAndEnd) {
    const struct {
        int number;
        const char *name;
        bool pacedReplyUnderWay;
    } cases[] = {
        {SIGTERM, "SIGTERM", false},
        {SIGHUP, "SIGHUP (the panel's terminal closed)", false},
        {SIGQUIT, "SIGQUIT", false},
        {SIGINT, "SIGINT during a reply of 10 s at 300 baud", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        temp_dir dir;
        const std::string path = dir.file("kyr");
        start_sim({"--link", path, "--line-rate", c.pacedReplyUnderWay ? "300" : "0"});
        char target[256] = {};
        ASSERT_GT(readlink(path.c_str(), target, sizeof target - 1), 0);
        EXPECT_EQ(std::string(target), device);
        EXPECT_EQ(BoardLink(path, 100ms).checkBoard(), 0);
        const int client = open(device.c_str(), O_RDWR | O_NOCTTY);
        if (c.pacedReplyUnderWay) {
            const unsigned char readState = 1;
            ASSERT_EQ(write(client, &readState, 1), 1);
            std::this_thread::sleep_for(100ms);
        }
        sim->signal(c.number);
        EXPECT_EQ(sim->wait(2s), 0);
        EXPECT_FALSE(file_exists(path));
        close(client);
    }
}

// A client that sends requests and never reads the replies: the panel and the signals are still
// served, and the next client finds the board working once the stale replies are dropped.
TEST_F(Kyrsim, AClientThatNeverReadsCannotWedgeIt) {
    start_sim();
    const int client = open(device.c_str(), O_RDWR | O_NOCTTY);
    termios raw;
    tcgetattr(client, &raw);
    cfmakeraw(&raw);
    tcsetattr(client, TCSANOW, &raw);
    const bytes requests(300, 1); // 300 state reads: 87,000 bytes of replies
    ASSERT_EQ(write(client, requests.data(), requests.size()), ssize_t(requests.size()));
    std::this_thread::sleep_for(200ms);
    sim->write_input("state\n");
    EXPECT_EQ(sim->read_line(2s).rfind("R0=00", 0), 0u);
    std::this_thread::sleep_for(2500ms); // the stall limit
    EXPECT_EQ(link->checkBoard(), 0);
    close(client);
    sim->signal(SIGINT);
    EXPECT_EQ(sim->wait(2s), 0);
}

// Faults found in kyrsim, one row each: what a client leaves behind (replies it never read,
// commands it sent meanwhile, half a block) goes when it closes the line or when the next client
// flushes it, and the next client is answered at once.
TEST_F(Kyrsim, FaultTable) {
    struct client_case {
        const char *name;
        bytes sent; // written again and again, the replies never read
        std::chrono::milliseconds flooding;
        bool closes;              // or stays open, silent, while the next client comes
        bool next_flushes = true; // as the debugger does; a plain terminal program does not
    };
    const client_case cases[] = {
        {"state reads for 2 s, then closed", bytes{1}, 2s, true},
        {"half a data block, then closed", bytes{2, 1, 2, 3}, 0ms, true},
        {"half a data block, then closed; the next client does not flush", bytes{2, 1, 2, 3}, 0ms,
         true, false},
        {"half a data block, still open", bytes{2, 1, 2, 3}, 0ms, false},
    };
    start_sim();
    for (const client_case &c : cases) {
        SCOPED_TRACE(c.name);
        const int client = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(client, 0);
        termios raw;
        tcgetattr(client, &raw);
        cfmakeraw(&raw);
        tcsetattr(client, TCSANOW, &raw);
        const auto until = std::chrono::steady_clock::now() + c.flooding;
        do {
            if (write(client, c.sent.data(), c.sent.size()) < 0) {
                std::this_thread::sleep_for(1ms);
            }
        } while (std::chrono::steady_clock::now() < until);
        if (c.closes) {
            std::this_thread::sleep_for(20ms); // the replies so far are on the line, not read
            close(client);
        }
        // The next client comes a moment later, as another program does. (Bytes still in the
        // kernel's buffers when it flushes the line are beyond the board's reach.)
        std::this_thread::sleep_for(100ms);
        if (!c.next_flushes) {
            const int next = open(device.c_str(), O_RDWR | O_NOCTTY);
            ASSERT_GE(next, 0);
            tcgetattr(next, &raw);
            cfmakeraw(&raw);
            tcsetattr(next, TCSANOW, &raw);
            const std::uint8_t check = board_bytes::checkBoard;
            ASSERT_EQ(write(next, &check, 1), 1);
            pollfd readable = {next, POLLIN, 0};
            std::uint8_t reply = 0;
            EXPECT_EQ(poll(&readable, 1, 1000), 1);
            EXPECT_EQ(read(next, &reply, 1), 1);
            EXPECT_EQ(reply, board_bytes::present);
            close(next);
        }
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(link->checkBoard(), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
        EXPECT_EQ(read_payload().size(), 288u);
        if (!c.closes) {
            close(client);
        }
    }
    sim->signal(SIGTERM);
    EXPECT_EQ(sim->wait(2s), 0);
}

// The output queue on its own, with the clock given by the test.
TEST(KyrsimLineOutput, PacedQueuedAndDroppedWhenNobodyReads) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int reader = open(ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios raw;
    tcgetattr(reader, &raw);
    cfmakeraw(&raw);
    tcsetattr(reader, TCSANOW, &raw);
    const auto taken = [&] {
        std::this_thread::sleep_for(20ms);
        unsigned char buffer[256];
        const ssize_t n = read(reader, buffer, sizeof buffer);
        return bytes(buffer, buffer + std::max<ssize_t>(n, 0));
    };
    const auto t0 = line_output::clock_type::now();

    // 1000 baud: one byte every 10 ms, the first 10 ms after the start.
    line_output paced(master, 1000, 2s);
    paced.queue({7, 8, 9}, t0);
    EXPECT_EQ(paced.wait(t0), 10ms);
    paced.flush(t0 + 9ms);
    EXPECT_EQ(taken(), bytes{});
    paced.flush(t0 + 10ms);
    EXPECT_EQ(taken(), bytes{7});
    paced.flush(t0 + 35ms);
    EXPECT_EQ(taken(), (bytes{8, 9}));
    EXPECT_FALSE(paced.pending());

    // Nobody reads: the line fills, flush returns at once, and the rest goes after the limit.
    line_output unpaced(master, 0, 2s);
    unpaced.queue(bytes(100000, 0x55), t0);
    unpaced.flush(t0);
    EXPECT_TRUE(unpaced.pending());
    EXPECT_EQ(unpaced.wait(t0 + 500ms), 1500ms);
    EXPECT_FALSE(unpaced.drop_if_stalled(t0 + 1999ms));
    EXPECT_TRUE(unpaced.drop_if_stalled(t0 + 2s));
    EXPECT_FALSE(unpaced.pending());
    close(reader);
    close(master);
}

// Whether the line is in exclusive mode: a user that is not root cannot even open it then.
bool exclusiveMode(const std::string &device) {
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return errno == EBUSY;
    }
    int exclusive = 0;
    EXPECT_EQ(ioctl(fd, TIOCGEXCL, &exclusive), 0);
    close(fd);
    return exclusive != 0;
}

// A debugger killed in the middle of a run leaves the line exclusive; the board clears that
// once nobody holds the line's lock, and never while somebody does.
TEST_F(Kyrsim, ExclusiveModeOfADeadClientIsCleared) {
    start_sim();
    const int holder = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(ioctl(holder, TIOCEXCL), 0);
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(exclusiveMode(device)) << "a live holder keeps it";
    close(holder); // dies without clearing it
    const auto limit = std::chrono::steady_clock::now() + 5s;
    while (exclusiveMode(device) && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_FALSE(exclusiveMode(device));
    EXPECT_EQ(link->checkBoard(), 0);
}

TEST_F(Kyrsim, QuitOnThePanelEnds) {
    start_sim();
    sim->write_input("quit\n");
    EXPECT_EQ(sim->wait(), 0);
}

TEST(KyrsimProgram, RefusesToReplaceAFileWithItsLink) {
    temp_dir dir;
    write_file(dir.file("precious"), "data");
    const process_result r = run_process({KYRSIM_PATH, "--link", dir.file("precious")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("not a symbolic link"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("precious")), "data");
}

// Started with its standard streams closed, as a service may start it, it serves its line: the
// signal pipe it opens first must not take their numbers, where its own lines would wake it.
TEST(KyrsimProgram, ServesWithItsStandardStreamsClosed) {
    // What is not closed is not the test's pipe either: the shell's reader would wait for it.
    for (const char *closing :
         {"<&- >&- 2>&-", ">&- 2>/dev/null </dev/null", "<&- 2>&- >/dev/null"}) {
        SCOPED_TRACE(closing);
        temp_dir dir;
        const std::string link_name = dir.file("board");
        // The shell waits for the link, gives the emulator's number and leaves it running.
        const process_result started = run_process(
            {"/bin/sh", "-c",
             "'" KYRSIM_PATH "' --link '" + link_name + "' " + closing + " & i=0; while [ ! -e '" +
                 link_name + "' ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i+1)); done; echo $!"});
        const pid_t sim = static_cast<pid_t>(std::stol(started.out));
        std::this_thread::sleep_for(200ms); // long enough for a wrongly woken one to end
        BoardLink link(link_name);
        testing::internal::CaptureStdout();
        EXPECT_EQ(link.checkBoard(), 0);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(kill(sim, SIGTERM), 0);
        for (int i = 0; i < 100 && file_exists(link_name); ++i) {
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_FALSE(file_exists(link_name)) << "the link goes when it ends";
    }
}

TEST(KyrsimProgram, Options) {
    struct option_case {
        std::vector<const char *> argv;
        bool valid;
    };
    const option_case cases[] = {
        {{"kyrsim"}, true},
        {{"kyrsim", "--hz", "0", "--sw", "$FF", "--btn", "0x01", "--line-rate", "115200"}, true},
        {{"kyrsim", "--hz", "100000000", "--line-rate", "10000000"}, true},
        {{"kyrsim", "--hz", "100000001"}, false},
        {{"kyrsim", "--line-rate", "10000001"}, false},
        {{"kyrsim", "--hz", "99999999999999999999"}, false},
        {{"kyrsim", "--sw", "256"}, false},
        {{"kyrsim", "--hz"}, false},
        {{"kyrsim", "--hz", "fast"}, false},
        {{"kyrsim", "--bogus"}, false},
        {{"kyrsim", "--link", ""}, false},
    };
    for (const option_case &c : cases) {
        std::string error;
        const auto options = parse_options(static_cast<int>(c.argv.size()), c.argv.data(), error);
        EXPECT_EQ(options.has_value(), c.valid) << c.argv.back();
        EXPECT_EQ(error.empty(), c.valid);
    }
    const process_result help = run_process({KYRSIM_PATH, "--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("Uso: kyrsim"), std::string::npos);
}

TEST(KyrsimPanel, CommandLines) {
    struct panel_case {
        const char *line;
        panel_command::kind what;
        unsigned value;
    };
    const panel_case cases[] = {
        {"sw 12", panel_command::kind::set_switches, 12},
        {"sw $0C", panel_command::kind::set_switches, 12},
        {"btn 0xff", panel_command::kind::set_buttons, 255},
        {"  state ", panel_command::kind::show_state, 0},
        {"quit", panel_command::kind::quit, 0},
        {"sw 256", panel_command::kind::invalid, 0},
        {"sw", panel_command::kind::invalid, 0},
        {"sw 1 2", panel_command::kind::invalid, 0},
        {"btn -1", panel_command::kind::invalid, 0},
        {"reset", panel_command::kind::invalid, 0},
    };
    for (const panel_case &c : cases) {
        const panel_command command = parse_panel_line(c.line);
        EXPECT_EQ(command.what, c.what) << c.line;
        EXPECT_EQ(command.value, c.value) << c.line;
    }
}

} // namespace
