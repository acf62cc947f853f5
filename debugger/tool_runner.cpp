/*
 * Starts a tool with posix_spawnp and blocks until it ends, turning the wait status into one int.
 */
#include "tool_runner.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

int runTool(const std::vector<std::string> &arguments, const std::string &standardError) {
    std::vector<char *> argv;
    for (const std::string &argument : arguments) {
        // These pointers borrow from `arguments`, which must hold at least the tool's name:
        // argv[0] is what gets searched for.
        argv.push_back(const_cast<char *>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!standardError.empty()) {
        posix_spawn_file_actions_addopen(&actions, 2, standardError.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    pid_t child = -1;
    const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        return -1;
    }
    int status = 0;
    // A signal can interrupt the wait; only then is it tried again.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
