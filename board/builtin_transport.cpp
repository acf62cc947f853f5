#include "board/builtin_transport.h"

#include <algorithm>
#include <cstdio>

namespace {
// The built-in board has no descriptor; its console line names 0, which no serial port gets.
constexpr int builtinDescriptor = 0;
} // namespace

bool builtin_transport::open(const std::string &device) {
    sent.clear();
    readFrom = 0;
    // Printed as for a serial device; the Windows build prints nothing for an opened port.
#ifndef _WIN32
    std::printf("open_port:fd=%d: Abierto puerto %s\n", builtinDescriptor, device.c_str());
#else
    (void)device;
#endif
    return true;
}

int builtin_transport::read(std::uint8_t *buffer, int count, std::chrono::milliseconds) {
    const std::size_t waiting = sent.size() - readFrom;
    if (waiting == 0) {
        return -1;
    }
    const std::size_t n = std::min(waiting, static_cast<std::size_t>(std::max(count, 0)));
    std::copy_n(sent.begin() + static_cast<std::ptrdiff_t>(readFrom), n, buffer);
    readFrom += n;
    if (readFrom == sent.size()) {
        // All taken: a port held for a whole run must not keep every reply it ever read.
        sent.clear();
        readFrom = 0;
    }
    return static_cast<int>(n);
}

int builtin_transport::write(const std::uint8_t *data, int count) {
    if (count <= 0) {
        return 0;
    }
    sim.with([&](simulated_board &board) {
        board.receive(data, static_cast<std::size_t>(count), sent);
        beforeStep = board.registersBeforeLastStep();
    });
    return count;
}

void builtin_transport::close() {
    sim.with([](simulated_board &board) { board.dropBlock(); });
    sent.clear();
    readFrom = 0;
}
