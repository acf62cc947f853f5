/*
 * Runs a program as a child whose standard input and output are pipes held by the object. Output
 * goes through one buffer, pending_: fill polls the pipe and appends what it reads, while
 * read_line and read_some take from the front, so the two can be mixed without losing bytes. wait
 * reaps the child and records its exit; the destructor kills and reaps a child whose exit was not
 * recorded.
 */
#include "tests/support/child_process.h"

#include "tests/support/run_process.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

child_process::child_process(const std::vector<std::string> &argv, bool quiet) {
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
        if (quiet) {
            const int nowhere = open("/dev/null", O_WRONLY);
            dup2(nowhere, 2);
            close(nowhere);
        }
        // The duplicates on 0 and 1 are enough. If the child kept in_pipe[1], it would hold its
        // own input open and never see the end after close_input.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]}) {
            close(fd);
        }
        exec_program(argv);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    input_ = in_pipe[1];
    output_ = out_pipe[0];
    // Process-wide: writing to a child that has gone then fails in write_input instead of ending
    // the test.
    std::signal(SIGPIPE, SIG_IGN);
}

child_process::~child_process() {
    if (!exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0) {
        close(input_);
    }
    close(output_);
}

bool child_process::fill(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // This check ends the callers' loops, since a poll that times out returns true. It also keeps
    // a negative time from poll, which would wait without limit.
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

std::string child_process::read_line(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The buffer is searched before any read, so a line already there is returned even with a
        // zero time-out. From "ab\ncd" the caller gets "ab" and "cd" stays, where read_some can
        // still fetch it.
        const std::size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        if (!fill(deadline)) {
            return "";
        }
    }
}

std::string child_process::read_some(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (pending_.empty()) {
        if (!fill(deadline)) {
            return "";
        }
    }
    std::string some;
    some.swap(pending_);
    return some;
}

void child_process::write_input(const std::string &text) {
    std::size_t sent = 0;
    while (input_ >= 0 && sent < text.size()) {
        const ssize_t n = write(input_, text.data() + sent, text.size() - sent);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

void child_process::close_input() {
    if (input_ >= 0) {
        close(input_);
        input_ = -1;
    }
}

void child_process::signal(int number) {
    kill(pid_, number);
}

int child_process::wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!exited_ && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // WNOHANG makes this a check every 10 ms rather than a blocking wait. Once exited_ is set,
        // later calls return the stored code without another waitpid.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return exit_code_;
}
