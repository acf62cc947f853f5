// A whole board in software with no I/O of its own: the protocol engine on a processor, and
// the free-running clock, which catches up with the time whenever the board is looked at.
// kyrsim puts it on a pseudo-terminal; the debugger's built-in board calls it in process.
#pragma once

#include "sim/free_clock.h"
#include "sim/protocol.h"

#include <cstdint>
#include <vector>

class simulated_board {
  public:
    using time_point = free_clock::clock_type::time_point;

    explicit simulated_board(unsigned hz = 1000) : protocol(cpu), clock(hz) {}
    simulated_board(const simulated_board &) = delete;
    simulated_board &operator=(const simulated_board &) = delete;

    // Takes bytes from the line and appends what the board sends back to `reply`. The free
    // clock first runs the edges due by `now`. `commands`, where given, gets every byte read as
    // a command (known or not), for a trace.
    void receive(const std::uint8_t *bytes, std::size_t count, std::vector<std::uint8_t> &reply,
                 time_point now, std::vector<std::uint8_t> *commands = nullptr);
    // The same at the present time, which is only looked up when the free clock needs it: a
    // step in process costs no reading of the clock.
    void receive(const std::uint8_t *bytes, std::size_t count, std::vector<std::uint8_t> &reply);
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
    // Lends the processor to `run`, which steps it as one-instruction commands would, while the
    // free clock is stopped and no block is arriving; false, and `run` not called, otherwise.
    template <class Run> bool lendModel(Run &&run) {
        if (protocol.clockRunning() || protocol.receivingBlock()) {
            return false;
        }
        run(cpu);
        return true;
    }

    // The processor but its program, and whether the free clock runs: put back exactly.
    struct snapshot {
        processor_core core;
        bool clockRunning = false;
    };
    void restore(const snapshot &saved, time_point now);
    // A snapshot but the data memory, which every state read shows: what a step back needs
    // besides. Kept as the last step command (16 or 17) found it, so that going back costs the
    // step no other look at the board.
    struct registers_snapshot {
        processor_registers registers;
        bool clockRunning = false;
    };
    const registers_snapshot &registersBeforeLastStep() const { return beforeStep; }

  private:
    template <class Now>
    void receiveAt(const std::uint8_t *bytes, std::size_t count, std::vector<std::uint8_t> &reply,
                   Now now, std::vector<std::uint8_t> *commands);

    processor cpu;
    board_protocol protocol;
    free_clock clock;
    clock_tally freeRun;
    registers_snapshot beforeStep;
};
