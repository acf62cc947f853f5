// One request on a serial port, as the link makes it: "step instruction", then "read state"
// (293 bytes back), through BoardLink, the median and the slowest of 200. Given a port name
// (COM5 under wine, where scripts/test-windows puts kyrsim), it talks to whatever board is
// there; without one, to a kyrsim of its own on a pseudo-terminal.
#include "board/board_link.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#ifndef _WIN32
#include "bench/kyrsim_process.h"
#endif

namespace {

using milliseconds = std::chrono::duration<double, std::milli>;

int measure(const std::string &device, int rounds) {
    BoardLink link(device);
    std::uint8_t data[256], state[32];
    if (!link.holdPort() || link.finishLoad() != 0 || link.activateStart() != 0) {
        std::fprintf(stderr, "no board answers on %s\n", device.c_str());
        return 1;
    }
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        if (link.stepInstruction() != 0 || link.readState(data, state) != 0) {
            std::fprintf(stderr, "request %d failed\n", i);
            return 1;
        }
        times.push_back(milliseconds(std::chrono::steady_clock::now() - begin).count());
    }
    link.releasePort();
    std::sort(times.begin(), times.end());
    std::fprintf(stderr,
                 "step + read state on %s: median %.2f ms, slowest %.2f ms of %d (goal: under "
                 "5 ms on an unpaced line)\n",
                 device.c_str(), times[times.size() / 2], times.back(), rounds);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    // The link's console lines would drown the figures.
#ifdef _WIN32
    const char *nowhere = "NUL";
#else
    const char *nowhere = "/dev/null";
#endif
    if (std::freopen(nowhere, "w", stdout) == nullptr) {
        return 1;
    }
    if (argc > 1) {
        return measure(argv[1], 200);
    }
#ifdef _WIN32
    std::fprintf(stderr, "usage: serial_round_trip_bench COMn\n");
    return 2;
#else
    const sim_process sim = start_sim("0");
    const int status = measure(sim.device, 200);
    stop_sim(sim);
    return status;
#endif
}
