/*
 * Runs a program to its end, feeding it the input and collecting its standard output, standard
 * error and exit code. One poll loop serves the three pipes together, because finishing one before
 * the next could leave both processes waiting on full pipes. The child is reaped only after both
 * outputs have ended.
 */
#include "tests/support/run_process.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <signal.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads errno, so it has to follow the failed call directly.
void check(bool ok, const char *what) {
    if (!ok) {
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
    }
}

} // namespace

process_result run_process(const std::vector<std::string> &argv, const std::string &input) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    check(pipe(in_pipe) == 0 && pipe(out_pipe) == 0 && pipe(err_pipe) == 0, "pipe");
    signal(SIGPIPE, SIG_IGN);
    const pid_t pid = fork();
    check(pid >= 0, "fork");
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        for (int fd :
             {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
            close(fd);
        }
        exec_program(argv);
    }
    // The loop below waits for the end of both outputs, which would never come while this process
    // held their write ends.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);

    process_result result;
    std::size_t written = 0;
    int to_child = in_pipe[1];
    if (input.empty()) {
        close(to_child);
        to_child = -1;
    }
    int from_out = out_pipe[0], from_err = err_pipe[0];
    while (from_out >= 0 || from_err >= 0) {
        // poll skips negative descriptors, so a finished pipe can keep its place in the array as
        // -1.
        pollfd fds[3] = {{from_out, POLLIN, 0}, {from_err, POLLIN, 0}, {to_child, POLLOUT, 0}};
        check(poll(fds, 3, -1) >= 0 || errno == EINTR, "poll");
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            // A hang-up can arrive without POLLIN; the read then returns 0, which closes the
            // stream.
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n <= 0) {
                    close(fds[i].fd);
                    (i == 0 ? from_out : from_err) = -1;
                } else {
                    (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
                }
            }
        }
        if (to_child >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            // At most PIPE_BUF bytes: poll promised that much room, so the write cannot block
            // while the child waits for us to drain its output.
            const std::size_t chunk = std::min<std::size_t>(PIPE_BUF, input.size() - written);
            const ssize_t n = write(to_child, input.data() + written, chunk);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
            }
            // Closing after the last byte gives the child its end of input; a failed write means
            // it stopped reading.
            if (n <= 0 || written == input.size()) {
                close(to_child);
                to_child = -1;
            }
        }
    }
    if (to_child >= 0) {
        close(to_child);
    }
    int status = 0;
    check(waitpid(pid, &status, 0) == pid, "waitpid");
    if (WIFEXITED(status)) {
        result.exit_code = WEXITSTATUS(status);
    }
    return result;
}

void exec_program(const std::vector<std::string> &argv) {
    std::vector<char *> args;
    // The pointers borrow from argv, which must outlive the execv call.
    for (const std::string &a : argv) {
        args.push_back(const_cast<char *>(a.c_str()));
    }
    args.push_back(nullptr);
    // execv does not search PATH, so argv needs at least one entry and the first must be a path.
    // It returns only on failure; _exit then skips the exit handlers and stream buffers copied
    // from the parent.
    execv(args[0], args.data());
    _exit(127);
}
