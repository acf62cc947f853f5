// kyrsim: the model's unthrottled speed, and one "step cycle + read state" round trip through
// BoardLink on the pseudo-terminal, against the 293 bytes' time on a real 115200-baud line.
#include "bench/kyrsim_process.h"
#include "board/board_link.h"
#include "sim/processor.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using seconds = std::chrono::duration<double>;

constexpr double wire_seconds = 293 * 10 / 115200.0; // 8N1: ten bits a byte

double model_cycles_per_second() {
    processor p;
    // loop: ADDI R1, 1 ; STS $82, R1 ; JMP loop
    const std::uint8_t program[] = {0xC1, 0x01, 0x13, 0x82, 0x38, 0x00};
    std::copy(std::begin(program), std::end(program), p.code.begin());
    start(p);
    constexpr long cycles = 50'000'000;
    const auto begin = std::chrono::steady_clock::now();
    for (long i = 0; i < cycles; ++i) {
        clock_cycle(p);
    }
    const seconds took = std::chrono::steady_clock::now() - begin;
    return cycles / took.count() + p.r[1] * 0.0; // the result is used, the loop stays
}

double round_trip_seconds(const sim_process &sim, int rounds) {
    BoardLink link(sim.device);
    std::uint8_t data[256], state[32];
    link.finishLoad();
    link.activateStart();
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        if (link.stepCycle() != 0 || link.readState(data, state) != 0) {
            std::fprintf(stderr, "round trip failed\n");
            return -1;
        }
    }
    const seconds took = std::chrono::steady_clock::now() - begin;
    return took.count() / rounds;
}

} // namespace

int main() {
    // The link's console lines would drown the figures.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        return 1;
    }
    const double cycles = model_cycles_per_second();
    std::fprintf(stderr, "model: %.1f million cycles/s (goal 50: %.2f x the goal)\n", cycles / 1e6,
                 cycles / 50e6);

    const sim_process fast = start_sim("0");
    const double pty = round_trip_seconds(fast, 200);
    stop_sim(fast);
    std::fprintf(stderr,
                 "step + read on the pseudo-terminal: %.3f ms = 1/%.0f of the wire time %.1f ms "
                 "(goal: under 1/50)\n",
                 pty * 1e3, wire_seconds / pty, wire_seconds * 1e3);

    const sim_process paced = start_sim("115200");
    const double line = round_trip_seconds(paced, 20);
    stop_sim(paced);
    std::fprintf(stderr,
                 "step + read with --line-rate 115200: %.2f ms = %.3f x the wire time (goal: "
                 "within 5%%)\n",
                 line * 1e3, line / wire_seconds);
    return 0;
}
