// A whole board in software with no I/O of its own: the protocol engine on a processor, and
// the free-running clock, which catches up with the time whenever the board is looked at.
// kyrsim puts it on a pseudo-terminal; the debugger's built-in board calls it in process.
#pragma once

#include "free_clock.h"
#include "protocol.h"

#include <cstdint>
#include <functional>
#include <vector>

class simulated_board {
  public:
    using time_point = free_clock::clock_type::time_point;

    explicit simulated_board(unsigned hz = 1000) : protocol(cpu), clock(hz) {}
    simulated_board(const simulated_board &) = delete;
    simulated_board &operator=(const simulated_board &) = delete;

    // Takes bytes from the line and appends what the board sends back to `reply`. The free
    // clock first runs the edges due by `now`.
    void receive(const std::uint8_t *bytes, std::size_t count, std::vector<std::uint8_t> &reply,
                 time_point now) {
        receive(bytes, count, reply, [now] { return now; });
    }
    // The same, asking `now` for the time only where the free clock runs or the bytes start it:
    // in a web page a look at the time costs more than a whole request.
    void receive(const std::uint8_t *bytes, std::size_t count, std::vector<std::uint8_t> &reply,
                 const std::function<time_point()> &now);
    // The line fell silent or was closed in the middle of a block: the part is thrown away.
    void dropBlock() { protocol.dropBlock(); }
    bool receivingBlock() const { return protocol.receivingBlock(); }
    // Runs the free clock's due edges (none while it is stopped or a block is arriving).
    void catchUp(time_point now);

    bool clockRunning() const { return protocol.clockRunning(); }
    unsigned hz() const { return clock.hz(); }
    void setHz(unsigned hz, time_point now) { clock.setRate(hz, now); }
    time_point nextEdge(time_point now) const { return clock.nextEdge(now); }

    // What the free clock has run since the board was made: followers count by difference.
    struct clock_tally {
        std::uint64_t cycles = 0;
        std::uint64_t instructions = 0;
    };
    clock_tally freeClockTally() const { return freeRun; }

    void setSwitches(std::uint8_t value) { cpu.switches = value; }
    void setButtons(std::uint8_t value) { cpu.buttons = value; }
    const processor &state() const { return cpu; }

    // The processor but its program, and whether the free clock runs: put back exactly.
    struct snapshot {
        processor_core core;
        bool clockRunning = false;
    };
    snapshot take() const { return {cpu, protocol.clockRunning()}; }
    void restore(const snapshot &saved, time_point now);

  private:
    processor cpu;
    board_protocol protocol;
    free_clock clock;
    clock_tally freeRun;
};
