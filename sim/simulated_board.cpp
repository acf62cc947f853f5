/*
 * Feeds bytes to the protocol engine and runs the free clock's due edges on the same processor.
 * The due edges run before the bytes, so that a command meets the processor as it stands at that
 * time. A clock start is noticed by comparing the running flag before and after each byte.
 */
#include "sim/simulated_board.h"

#include "isa/protocol_bytes.h"

template <class Now>
void simulated_board::receiveAt(const std::uint8_t *bytes, std::size_t count,
                                std::vector<std::uint8_t> &reply, Now now,
                                std::vector<std::uint8_t> *commands) {
    if (protocol.clockRunning()) {
        catchUp(now());
    }
    for (std::size_t i = 0; i < count; ++i) {
        const bool was_running = protocol.clockRunning();
        // The copy has to come before protocol.receive(), which runs the step and clears the clock
        // flag. Within a block the same values are data and must not replace the saved registers.
        if (!protocol.receivingBlock() &&
            (bytes[i] == board_bytes::stepCycle || bytes[i] == board_bytes::stepInstruction)) {
            beforeStep = {cpu, was_running};
        }
        const std::optional<std::uint8_t> command = protocol.receive(bytes[i], reply);
        if (command && commands != nullptr) {
            commands->push_back(*command);
        }
        if (!was_running && protocol.clockRunning()) {
            clock.start(now());
        }
    }
}

void simulated_board::receive(const std::uint8_t *bytes, std::size_t count,
                              std::vector<std::uint8_t> &reply, time_point now,
                              std::vector<std::uint8_t> *commands) {
    receiveAt(
        bytes, count, reply, [now] { return now; }, commands);
}

void simulated_board::receive(const std::uint8_t *bytes, std::size_t count,
                              std::vector<std::uint8_t> &reply) {
    receiveAt(
        bytes, count, reply, [] { return free_clock::clock_type::now(); }, nullptr);
}

void simulated_board::catchUp(time_point now) {
    if (!protocol.clockRunning() || protocol.receivingBlock()) {
        return;
    }
    for (std::uint64_t due = clock.due(now); due > 0; --due) {
        // Counted as steps count them: an edge in WAIT runs nothing.
        freeRun.instructions += cpu.phase == unit_phase::fetch;
        // Both counts read the phase before clock_cycle() changes it: a fetch edge adds to both,
        // an execute edge to the cycles only.
        freeRun.cycles += cpu.phase != unit_phase::wait;
        clock_cycle(cpu);
    }
}

void simulated_board::restore(const snapshot &saved, time_point now) {
    static_cast<processor_core &>(cpu) = saved.core;
    // A clock that already runs is not started again.
    if (saved.clockRunning && !protocol.clockRunning()) {
        clock.start(now);
    }
    protocol.setClockRunning(saved.clockRunning);
}
