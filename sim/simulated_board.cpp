#include "simulated_board.h"

void simulated_board::receive(const std::uint8_t *bytes, std::size_t count,
                              std::vector<std::uint8_t> &reply,
                              const std::function<time_point()> &now) {
    if (protocol.clockRunning()) {
        catchUp(now());
    }
    for (std::size_t i = 0; i < count; ++i) {
        const bool was_running = protocol.clockRunning();
        protocol.receive(bytes[i], reply);
        if (!was_running && protocol.clockRunning()) {
            clock.start(now());
        }
    }
}

void simulated_board::catchUp(time_point now) {
    if (!protocol.clockRunning() || protocol.receivingBlock()) {
        return;
    }
    for (std::uint64_t due = clock.due(now); due > 0; --due) {
        freeRun.instructions += cpu.phase == unit_phase::fetch;
        clock_cycle(cpu);
        ++freeRun.cycles;
    }
}

void simulated_board::restore(const snapshot &saved, time_point now) {
    static_cast<processor_core &>(cpu) = saved.core;
    if (saved.clockRunning && !protocol.clockRunning()) {
        clock.start(now);
    }
    protocol.setClockRunning(saved.clockRunning);
}
