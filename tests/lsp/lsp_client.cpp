#include "tests/lsp/lsp_client.h"

#include "tests/support/run_process.h"

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using nlohmann::json;

lsp_client::lsp_client(const std::vector<std::string> &argv) {
    int in_pipe[2], out_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) {
        throw std::runtime_error("pipe");
    }
    pid_ = fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork");
    }
    if (pid_ == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]}) {
            close(fd);
        }
        exec_program(argv);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    input_ = in_pipe[1];
    output_ = out_pipe[0];
    std::signal(SIGPIPE, SIG_IGN);
}

lsp_client::~lsp_client() {
    if (!exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0) {
        close(input_);
    }
    close(output_);
}

void lsp_client::send_raw(const std::string &bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = write(input_, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

void lsp_client::send(const json &message) {
    const std::string body = message.dump();
    send_raw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

bool lsp_client::fill(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        return false;
    }
    pollfd request = {output_, POLLIN, 0};
    if (poll(&request, 1, static_cast<int>(left.count())) <= 0) {
        return true; // nothing yet: the caller looks at the clock again
    }
    char buffer[65536];
    const ssize_t n = read(output_, buffer, sizeof buffer);
    if (n <= 0) {
        return false;
    }
    pending_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

json lsp_client::receive(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::size_t blank = pending_.find("\r\n\r\n");
        if (blank != std::string::npos) {
            const std::string header = "Content-Length: ";
            if (pending_.compare(0, header.size(), header) != 0) {
                return json(); // the server must frame exactly so
            }
            const std::size_t length = std::strtoul(pending_.c_str() + header.size(), nullptr, 10);
            if (pending_.size() >= blank + 4 + length) {
                const std::string body = pending_.substr(blank + 4, length);
                pending_.erase(0, blank + 4 + length);
                return json::parse(body, nullptr, false);
            }
        }
        if (!fill(deadline)) {
            return json();
        }
    }
}

json lsp_client::request(const std::string &method, const json &params) {
    const int id = next_id_++;
    send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
    for (;;) {
        json message = receive();
        if (message.is_null() || message.is_discarded()) {
            return json();
        }
        if (message.contains("id") && message["id"] == id) {
            return message;
        }
        notifications.push_back(std::move(message));
    }
}

void lsp_client::notify(const std::string &method, const json &params) {
    send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
}

json lsp_client::start() {
    json reply = request("initialize", {{"processId", nullptr}, {"capabilities", json::object()}});
    notify("initialized", json::object());
    return reply;
}

void lsp_client::close_input() {
    close(input_);
    input_ = -1;
}

int lsp_client::wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!exited_ && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return exit_code_;
}
