#include "console/tool_start.h"

#ifdef _WIN32

void start_console_tool() {}

#else

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

void start_console_tool() {
    for (int stream = 0; stream <= 2; ++stream) {
        if (fcntl(stream, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free number: this one, since those below are open by now.
            const int opened = open("/dev/null", stream == 0 ? O_WRONLY : O_RDONLY);
            if (opened != stream && opened >= 0) {
                close(opened);
            }
        }
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

#endif
