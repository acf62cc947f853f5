/*
 * Starts a tool with posix_spawnp and turns the way it ended into a single number. The child is
 * polled until it exits or the deadline passes; in the second case it is killed and then
 * collected.
 */
#include "debugger/app/tool_runner.h"

#include "debugger/app/tool_path.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char **environ;

namespace {

// Polls rather than blocks so that a tool stuck on its input cannot hold the caller for good.
bool waitForExit(pid_t child, int &status, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // WNOHANG makes this return 0 while the child still runs, which leads to the deadline
        // check below.
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            return true;
        }
        if (done < 0 && errno != EINTR) {
            return true; // nothing left to wait for
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

int runTool(const std::vector<std::string> &arguments, const std::string &standardError,
            std::chrono::milliseconds limit) {
    std::vector<char *> argv;
    for (const std::string &argument : arguments) {
        // The pointers borrow the caller's strings, which must stay unchanged until the spawn
        // returns.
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
    // There must be at least one argument. Only the path to start is replaced: the tool still sees
    // the name as given in argv[0].
    const std::string program = toolPath(arguments.front());
    const int started =
        posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        return tool_result::notStarted;
    }
    int status = 0;
    if (!waitForExit(child, status, limit)) {
        // SIGKILL cannot be caught or ignored, so the wait without a limit that follows can end;
        // it also keeps a zombie from being left behind.
        kill(child, SIGKILL);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return tool_result::timedOut;
    }
    if (WIFEXITED(status)) {
        // An exit status is 0 to 255, so it cannot be mistaken for the negative tool_result codes.
        return WEXITSTATUS(status);
    }
    return tool_result::abnormal;
}
