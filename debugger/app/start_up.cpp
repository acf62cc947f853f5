/*
 * Reads the start-up choices from the arguments and KYR_PORT, where an empty variable counts as
 * unset.
 */
#include "debugger/app/start_up.h"

#include <cstdlib>
#include <cstring>

bool debugSwitch(int argc, const char *const *argv) {
    return argc > 1 && argv[1] != nullptr && std::strcmp(argv[1], "-debug") == 0;
}

std::string defaultPortName(int argc, const char *const *argv) {
    const char *chosen = std::getenv("KYR_PORT");
    if (chosen != nullptr && *chosen != '\0') {
        return chosen;
    }
    static const char option[] = "--default-port=";
    for (int i = 1; i < argc; ++i) {
        // `sizeof option` includes the final null, so 15 characters are compared; an option with
        // nothing after "=" is skipped.
        if (argv[i] != nullptr && std::strncmp(argv[i], option, sizeof option - 1) == 0 &&
            argv[i][sizeof option - 1] != '\0') {
            return argv[i] + sizeof option - 1;
        }
    }
#ifdef _WIN32
    return "COM1";
#else
    return "/dev/ttyS0";
#endif
}

bool portChosenByEnvironment() {
    const char *chosen = std::getenv("KYR_PORT");
    return chosen != nullptr && *chosen != '\0';
}

std::optional<int> fileArgument(int argc, const char *const *argv) {
    std::optional<int> file;
    // The scan runs to the end so that the last file wins: "-debug", "a", "b" gives index 3.
    for (int i = debugSwitch(argc, argv) ? 2 : 1; i < argc; ++i) {
        if (argv[i] != nullptr && argv[i][0] != '\0' && std::strncmp(argv[i], "--", 2) != 0) {
            file = i;
        }
    }
    return file;
}
