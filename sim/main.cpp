// kyrsim: the KYR board on a pseudo-terminal. One thread: poll on the line, the panel and the
// signal pipe; the free-running clock ticks as the poll time-out.
#include "free_clock.h"
#include "options.h"
#include "panel.h"
#include "protocol.h"
#include "pty_device.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

using clock_type = std::chrono::steady_clock;

constexpr auto block_silence_limit = std::chrono::seconds(2);

int signal_pipe[2] = {-1, -1};

void on_signal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = write(signal_pipe[1], &byte, 1);
}

class board_server {
  public:
    board_server(const sim_options &options, const pty_device &device)
        : options(options), line(device.line()), protocol(cpu), clock(options.hz) {
        cpu.switches = options.switches;
        cpu.buttons = options.buttons;
        shown_low = cpu.data[display_low_address];
        shown_high = cpu.data[display_high_address];
    }

    int run();

  private:
    int poll_timeout() const;
    void serve_line();
    void send(const std::vector<std::uint8_t> &bytes);
    bool serve_panel(); // false when the panel says quit
    bool handle_panel_line(const std::string &text);
    void run_clock();
    void show_display_change();

    const sim_options &options;
    const int line;
    processor cpu;
    board_protocol protocol;
    bool panel_open = true;
    std::string panel_buffer;
    free_clock clock;
    clock_type::time_point last_block_byte;
    std::uint8_t shown_low, shown_high;
};

int board_server::poll_timeout() const {
    auto wait = clock_type::duration::max();
    const auto now = clock_type::now();
    if (protocol.receivingBlock()) {
        wait = std::max(clock_type::duration::zero(), last_block_byte + block_silence_limit - now);
    }
    if (protocol.clockRunning()) {
        wait = std::min(wait, clock.nextEdge(now) - now);
    }
    if (wait == clock_type::duration::max()) {
        return -1;
    }
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
}

void board_server::send(const std::vector<std::uint8_t> &bytes) {
    if (options.line_rate == 0) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = write(line, bytes.data() + sent, bytes.size() - sent);
            if (n <= 0 && errno != EINTR) {
                return;
            }
            sent += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
        return;
    }
    // 8N1: ten bits on the wire per byte; each byte is handed over when it would have arrived.
    const auto byte_time = std::chrono::nanoseconds(10'000'000'000LL / options.line_rate);
    const auto begin = clock_type::now();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::this_thread::sleep_until(begin + byte_time * static_cast<long long>(i + 1));
        if (write(line, &bytes[i], 1) != 1) {
            return;
        }
    }
}

void board_server::serve_line() {
    std::uint8_t buffer[1024];
    const ssize_t n = read(line, buffer, sizeof buffer);
    if (n <= 0) {
        return;
    }
    const bool clock_was_running = protocol.clockRunning();
    std::vector<std::uint8_t> reply;
    for (ssize_t i = 0; i < n; ++i) {
        const std::optional<std::uint8_t> command = protocol.receive(buffer[i], reply);
        if (command && options.trace) {
            std::fprintf(stderr, "kyrsim: <- %u %s\n", *command, command_name(*command));
        }
    }
    last_block_byte = clock_type::now();
    if (!clock_was_running && protocol.clockRunning()) {
        clock.start(clock_type::now());
    }
    send(reply);
    show_display_change();
}

bool board_server::handle_panel_line(const std::string &text) {
    const panel_command command = parse_panel_line(text);
    switch (command.what) {
    case panel_command::kind::set_switches:
        cpu.switches = command.value;
        break;
    case panel_command::kind::set_buttons:
        cpu.buttons = command.value;
        break;
    case panel_command::kind::show_state:
        std::printf("%s\n", describe_state(cpu).c_str());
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
    if (!protocol.clockRunning() || protocol.receivingBlock()) {
        return;
    }
    for (std::uint64_t due = clock.due(clock_type::now()); due > 0; --due) {
        clock_cycle(cpu);
    }
    show_display_change();
}

void board_server::show_display_change() {
    const std::uint8_t low = cpu.data[display_low_address];
    const std::uint8_t high = cpu.data[display_high_address];
    if (low != shown_low || high != shown_high) {
        shown_low = low;
        shown_high = high;
        std::printf("%s\n", display_line(cpu).c_str());
        std::fflush(stdout);
    }
}

int board_server::run() {
    for (;;) {
        pollfd watched[3] = {{line, POLLIN, 0},
                             {signal_pipe[0], POLLIN, 0},
                             {panel_open ? STDIN_FILENO : -1, POLLIN, 0}};
        const int ready = poll(watched, 3, poll_timeout());
        if (ready < 0 && errno != EINTR) {
            std::perror("kyrsim: poll");
            return 1;
        }
        if (watched[1].revents & POLLIN) {
            return 0;
        }
        if (watched[0].revents & POLLIN) {
            serve_line();
        }
        if (watched[2].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (!serve_panel()) {
                return 0;
            }
        }
        if (protocol.receivingBlock() &&
            clock_type::now() - last_block_byte >= block_silence_limit) {
            protocol.dropBlock();
            if (options.trace) {
                std::fprintf(stderr, "kyrsim: block dropped after 2 s of silence\n");
            }
        }
        run_clock();
    }
}

} // namespace

int main(int argc, char **argv) {
    std::string error;
    const std::optional<sim_options> options = parse_options(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(usage_text, stdout);
        return 0;
    }
    if (options->version) {
        std::printf("kyrsim %s\n", KYR_VERSION);
        return 0;
    }

    if (pipe(signal_pipe) != 0) {
        std::perror("kyrsim: pipe");
        return 1;
    }
    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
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
