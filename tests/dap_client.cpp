#include "tests/dap_client.h"

#include "tests/support/run_process.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

DapClient::DapClient(const std::vector<std::string> &argv, bool quiet) {
    int to[2], from[2];
    if (pipe(to) != 0 || pipe(from) != 0) {
        throw std::runtime_error("pipe");
    }
    pid = fork();
    if (pid == 0) {
        dup2(to[0], STDIN_FILENO);
        dup2(from[1], STDOUT_FILENO);
        if (quiet) {
            const int nowhere = open("/dev/null", O_WRONLY);
            dup2(nowhere, STDERR_FILENO);
            close(nowhere);
        }
        for (const int fd : {to[0], to[1], from[0], from[1]}) {
            close(fd);
        }
        exec_program(argv);
    }
    close(to[0]);
    close(from[1]);
    input = to[1];
    output = from[0];
    std::signal(SIGPIPE, SIG_IGN); // an adapter that ended shows in its answers, not here
}

DapClient::~DapClient() {
    closeInput();
    if (wait(std::chrono::milliseconds(2000)) == -1 && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (output >= 0) {
        close(output);
    }
}

void DapClient::sendRaw(const std::string &bytes) {
    std::size_t done = 0;
    while (input >= 0 && done < bytes.size()) {
        const ssize_t n = write(input, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            return;
        }
        done += std::size_t(n);
    }
}

DapClient::json DapClient::request(const std::string &command, const json &arguments) {
    const int mine = ++seq + 1000;
    const std::string body = json{
        {"seq", mine},
        {"type", "request"},
        {"command", command},
        {"arguments", arguments}}.dump();
    sendRaw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        json message = next(left);
        if (message.is_null()) {
            return message;
        }
        if (message.value("type", "") == "response" && message.value("request_seq", 0) == mine) {
            return message;
        }
        kept.push_back(std::move(message));
    }
}

DapClient::json DapClient::response() {
    for (auto at = kept.begin(); at != kept.end(); ++at) {
        if (at->value("type", "") == "response") {
            json found = *at;
            kept.erase(at);
            return found;
        }
    }
    for (;;) {
        json message = next(patience);
        if (message.is_null() || message.value("type", "") == "response") {
            return message;
        }
        kept.push_back(std::move(message));
    }
}

DapClient::json DapClient::event(const std::string &name, std::chrono::milliseconds timeout) {
    for (auto at = kept.begin(); at != kept.end(); ++at) {
        if (at->value("event", "") == name) {
            json found = *at;
            kept.erase(at);
            return found;
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        json message = next(left);
        if (message.is_null() || message.value("event", "") == name) {
            return message;
        }
        kept.push_back(std::move(message));
    }
}

std::vector<DapClient::json> DapClient::takeEvents(const std::string &name) {
    std::vector<json> found;
    for (auto at = kept.begin(); at != kept.end();) {
        if (at->value("event", "") == name) {
            found.push_back(*at);
            at = kept.erase(at);
        } else {
            ++at;
        }
    }
    return found;
}

DapClient::json DapClient::next(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::size_t header = pending.find("\r\n\r\n");
        if (header != std::string::npos) {
            const std::size_t at = pending.find("Content-Length: ");
            const std::size_t length = std::stoul(pending.substr(at + 16));
            if (pending.size() >= header + 4 + length) {
                const std::string body = pending.substr(header + 4, length);
                pending.erase(0, header + 4 + length);
                return json::parse(body);
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return nullptr;
        }
        pollfd look{output, POLLIN, 0};
        if (poll(&look, 1, int(left.count())) <= 0) {
            return nullptr;
        }
        char buffer[4096];
        const ssize_t n = read(output, buffer, sizeof buffer);
        if (n <= 0) {
            return nullptr;
        }
        pending.append(buffer, std::size_t(n));
    }
}

void DapClient::closeInput() {
    if (input >= 0) {
        close(input);
        input = -1;
    }
}

int DapClient::wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (pid > 0) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return -1;
        }
        usleep(5000);
    }
    return -1;
}
