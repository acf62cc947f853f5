/*
 * Forks a child whose standard output is a pipe, takes the device name from its first line, and
 * later ends and reaps it.
 */
#include "bench/kyrsim_process.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

sim_process start_sim(const char *line_rate) {
    int out[2];
    if (pipe(out) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        execl(KYRSIM_PATH, KYRSIM_PATH, "--line-rate", line_rate, static_cast<char *>(nullptr));
        _exit(127);
    }
    // With the parent's write end closed, a child that exits before sending a newline gives end of
    // file instead of a hang.
    close(out[1]);
    std::string banner;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') {
        banner += c;
    }
    close(out[0]);
    const std::string prefix = "kyrsim: board on ";
    return {pid, banner.rfind(prefix, 0) == 0 ? banner.substr(prefix.size()) : ""};
}

void stop_sim(const sim_process &sim) {
    kill(sim.pid, SIGTERM);
    waitpid(sim.pid, nullptr, 0);
}
