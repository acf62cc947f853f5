// kyrsim: the KYR board on a pseudo-terminal. One thread: poll on the line, the panel and the
// signal pipe; the free-running clock ticks and the paced bytes leave as the poll time-out.
#include "console/tool_about.h"
#include "console/tool_start.h"
#include "sim/line_output.h"
#include "sim/options.h"
#include "sim/panel.h"
#include "sim/pty_device.h"
#include "sim/simulated_board.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

using clock_type = std::chrono::steady_clock;

constexpr auto block_silence_limit = std::chrono::seconds(2);
// How often a line left in exclusive mode by a client that died is looked for.
constexpr auto stale_exclusive_period = std::chrono::seconds(1);
// A client that takes none of the board's bytes for this long loses them.
constexpr auto output_stall_limit = std::chrono::seconds(2);
// Bytes taken from the line while a reply is on its way, kept for after it; what a client sends
// beyond this without reading its replies is lost. The line is always read, so that what a
// client leaves behind is here, where it can be dropped, not in the kernel's buffers.
constexpr std::size_t unread_limit = 4096;
// The most bytes handled at once: the reply to them is queued whole.
constexpr std::size_t chunk_size = 1024;

int signal_pipe[2] = {-1, -1};

void on_signal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = write(signal_pipe[1], &byte, 1);
}

class board_server {
  public:
    board_server(const sim_options &options, pty_device &device)
        : options(options), device(device), line(device.line()),
          output(device.line(), options.line_rate, output_stall_limit), board(options.hz) {
        board.setSwitches(options.switches);
        board.setButtons(options.buttons);
        shown_low = board.state().data[display_low_address];
        shown_high = board.state().data[display_high_address];
    }

    int run();

  private:
    // How long poll may wait. To the nanosecond: a paced line's bytes are a few dozen
    // microseconds apart.
    timespec poll_timeout(clock_type::time_point now) const;
    void serve_line();
    void handle_unread();
    void serve_output();
    void serve_clients();
    // Reads off and drops what waits on the line, up to a client's flush; true when bytes went.
    bool drop_line_until_flush();
    // The exchange of a client that is gone or has cleared the line: replies it never read, a
    // block it never finished.
    void forget_exchange(const char *why);
    bool serve_panel(); // false when the panel says quit
    bool handle_panel_line(const std::string &text);
    void run_clock();
    void show_display_change();

    const sim_options &options;
    pty_device &device;
    const int line;
    line_output output;
    simulated_board board;
    bool panel_open = true;
    bool flushed_since_watch = false; // a client flushed the line since the watch was last read
    std::vector<std::uint8_t> unread; // from the line, not handled yet
    std::string panel_buffer;
    clock_type::time_point last_block_byte;
    clock_type::time_point last_exclusive_check;
    std::uint8_t shown_low, shown_high;
};

timespec board_server::poll_timeout(clock_type::time_point now) const {
    auto wait =
        std::max(clock_type::duration::zero(), last_exclusive_check + stale_exclusive_period - now);
    if (board.receivingBlock()) {
        wait = std::min(wait, std::max(clock_type::duration::zero(),
                                       last_block_byte + block_silence_limit - now));
    }
    if (board.clockRunning()) {
        wait = std::min(wait, board.nextEdge(now) - now);
    }
    wait = std::min(wait, output.wait(now));
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

void board_server::serve_output() {
    const auto now = clock_type::now();
    output.flush(now);
    if (output.drop_if_stalled(now) && options.trace) {
        std::fprintf(stderr, "kyrsim: reply dropped: the line took none of it for 2 s\n");
    }
}

void board_server::forget_exchange(const char *why) {
    if (options.trace && (output.pending() || board.receivingBlock())) {
        std::fprintf(stderr, "kyrsim: pending replies dropped: %s\n", why);
    }
    output.clear();
    unread.clear();
    board.dropBlock();
}

void board_server::serve_clients() {
    if (device.line_went_free() && !flushed_since_watch) {
        // The last client left, and no new one has flushed the line yet, so none of ours has
        // written to it: whatever waits on either side is the old client's and goes. The line is
        // read off, not flushed: a client may come at any moment, and it flushes before it
        // writes, which the line tells before any byte that follows; a flush here could take
        // the newcomer's first command with it.
        const bool left_bytes = drop_line_until_flush();
        if (left_bytes || output.pending() || !unread.empty() || board.receivingBlock()) {
            forget_exchange("the client closed the line");
            device.drop_replies_not_taken();
        }
    }
    flushed_since_watch = false;
}

bool board_server::drop_line_until_flush() {
    std::uint8_t buffer[chunk_size];
    bool dropped = false;
    for (;;) {
        const pty_device::received got = device.receive(buffer, sizeof buffer);
        if (got.flushed || got.count == 0) {
            return dropped;
        }
        dropped = true;
    }
}

void board_server::serve_line() {
    std::uint8_t buffer[chunk_size];
    const pty_device::received got = device.receive(buffer, sizeof buffer);
    if (got.flushed) {
        flushed_since_watch = true;
        forget_exchange("a client flushed the line");
        return;
    }
    const std::size_t kept = std::min(got.count, unread_limit - unread.size());
    unread.insert(unread.end(), buffer, buffer + kept);
    if (kept < got.count && options.trace) {
        std::fprintf(stderr, "kyrsim: bytes dropped: the client does not read its replies\n");
    }
    handle_unread();
}

void board_server::handle_unread() {
    // While a reply is on its way no new command is handled, as on the board.
    while (!output.pending() && !unread.empty()) {
        const std::size_t n = std::min(unread.size(), chunk_size);
        const auto now = clock_type::now();
        std::vector<std::uint8_t> reply;
        std::vector<std::uint8_t> commands;
        board.receive(unread.data(), n, reply, now, options.trace ? &commands : nullptr);
        for (const std::uint8_t command : commands) {
            std::fprintf(stderr, "kyrsim: <- %u %s\n", command, command_name(command));
        }
        unread.erase(unread.begin(), unread.begin() + static_cast<std::ptrdiff_t>(n));
        last_block_byte = now;
        output.queue(reply, now);
        serve_output();
        show_display_change();
    }
}

bool board_server::handle_panel_line(const std::string &text) {
    const panel_command command = parse_panel_line(text);
    switch (command.what) {
    case panel_command::kind::set_switches:
        board.setSwitches(command.value);
        break;
    case panel_command::kind::set_buttons:
        board.setButtons(command.value);
        break;
    case panel_command::kind::show_state:
        std::printf("%s\n", describe_state(board.state()).c_str());
        break;
    case panel_command::kind::quit:
        return false;
    case panel_command::kind::invalid:
        if (text.find_first_not_of(" \t\r") != std::string::npos) {
            std::printf("%s\n", panel_help);
        }
        break;
    }
    std::fflush(stdout);
    return true;
}

bool board_server::serve_panel() {
    char buffer[512];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        // The end of a terminal's input means the user is done; any other input (a pipe,
        // /dev/null) simply has nothing more to say.
        panel_open = false;
        return !isatty(STDIN_FILENO);
    }
    panel_buffer.append(buffer, static_cast<std::size_t>(n));
    std::size_t end;
    while ((end = panel_buffer.find('\n')) != std::string::npos) {
        const std::string text = panel_buffer.substr(0, end);
        panel_buffer.erase(0, end + 1);
        if (!handle_panel_line(text)) {
            return false;
        }
    }
    // A line longer than any command is only noise: keep the buffer small.
    if (panel_buffer.size() > 4096) {
        panel_buffer.clear();
    }
    return true;
}

void board_server::run_clock() {
    board.catchUp(clock_type::now());
    show_display_change();
}

void board_server::show_display_change() {
    const std::uint8_t low = board.state().data[display_low_address];
    const std::uint8_t high = board.state().data[display_high_address];
    if (low != shown_low || high != shown_high) {
        shown_low = low;
        shown_high = high;
        std::printf("%s\n", display_line(board.state()).c_str());
        std::fflush(stdout);
    }
}

int board_server::run() {
    for (;;) {
        // The line is always read, a client's flush (POLLPRI) as well as its bytes.
        const auto now = clock_type::now();
        const short line_events =
            static_cast<short>(POLLIN | POLLPRI | (output.wants_writable(now) ? POLLOUT : 0));
        pollfd watched[4] = {{line, line_events, 0},
                             {signal_pipe[0], POLLIN, 0},
                             {panel_open ? STDIN_FILENO : -1, POLLIN, 0},
                             {device.client_watch(), POLLIN, 0}};
        const timespec timeout = poll_timeout(now);
        const int ready = ppoll(watched, 4, &timeout, nullptr);
        if (ready < 0 && errno != EINTR) {
            std::perror("kyrsim: poll");
            return 1;
        }
        if (watched[1].revents & POLLIN) {
            return 0;
        }
        // Comings and goings first: a client's bytes come after its opening.
        if (watched[3].revents & POLLIN) {
            serve_clients();
        }
        if (watched[0].revents & (POLLIN | POLLPRI)) {
            serve_line();
        }
        if (output.pending()) {
            serve_output();
        }
        handle_unread();
        if (watched[2].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (!serve_panel()) {
                return 0;
            }
        }
        if (board.receivingBlock() && clock_type::now() - last_block_byte >= block_silence_limit) {
            board.dropBlock();
            if (options.trace) {
                std::fprintf(stderr, "kyrsim: block dropped after 2 s of silence\n");
            }
        }
        run_clock();
        if (clock_type::now() - last_exclusive_check >= stale_exclusive_period) {
            last_exclusive_check = clock_type::now();
            device.release_stale_exclusive();
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    // Before the signal pipe: it would otherwise take a closed standard stream's number, and the
    // "board on" line would land in it.
    start_console_tool();
    std::string error;
    const std::optional<sim_options> options = parse_options(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    int code = 0;
    if (answer_about({options->help, options->version}, "kyrsim", usage_text, code)) {
        return code;
    }

    if (pipe(signal_pipe) != 0) {
        std::perror("kyrsim: pipe");
        return 1;
    }
    struct sigaction action = {};
    action.sa_handler = on_signal;
    // Closing the panel's terminal (SIGHUP) and SIGQUIT end the run as cleanly as Ctrl-C: the
    // link goes with it.
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaction(number, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);

    pty_device device;
    if (!device.open(error) || (!options->link.empty() && !device.link(options->link, error))) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("kyrsim: board on %s\n", device.path().c_str());
    std::fflush(stdout);

    board_server server(*options, device);
    return server.run();
}
