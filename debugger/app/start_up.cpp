#include "start_up.h"

#include <cstdlib>
#include <cstring>

bool debugSwitch(int argc, const char *const *argv) {
    return argc > 1 && argv[1] != nullptr && std::strcmp(argv[1], "-debug") == 0;
}

std::string defaultPortName() {
    const char *chosen = std::getenv("KYR_PORT");
    if (chosen != nullptr && *chosen != '\0') {
        return chosen;
    }
#ifdef _WIN32
    return "COM1";
#else
    return "/dev/ttyS0";
#endif
}
