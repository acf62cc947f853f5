// What a front end can ask of a KYR machine, whatever carries it: a board behind the serial
// link, the board built into this program, or the processor model called directly. Results are
// the link's: 0 for success, a small negative code naming the failing step.
#pragma once

#include "isa/state_record.h"
#include "sim/simulated_board.h"

#include <cstdint>
#include <string>

class shared_board;

struct MachineCapabilities {
    bool snapshots = false; // its whole state can be copied and put back
    bool inputs = false;    // its switches and buttons can be set from here
    bool inProcess = false; // it runs in this process: a request costs no line time
};

// What a run to STOP did, counted by the machine as it went.
struct RunTally {
    std::uint64_t cycles = 0;
    std::uint64_t instructions = 0;
    bool stopped = false; // the control unit waits again (STOP), rather than the limit reached
};

// A look at a board in this process without a request: its state, and what its free clock has run.
struct MachinePeek {
    DataMemoryImage data{};
    StateRecord record{};
    std::uint64_t freeCycles = 0;
    std::uint64_t freeInstructions = 0;
};

// A machine's whole state but its program (processor, data memory, inputs, clock), copied to be
// put back later.
using MachineSnapshot = simulated_board::snapshot;
// The same but the data memory, which every state read shows already.
using MachineRegisters = simulated_board::registers_snapshot;

class Machine {
  public:
    virtual ~Machine() = default;

    virtual MachineCapabilities capabilities() const = 0;
    // The device it is reached by, where there is one to choose.
    virtual void setDevice(const std::string &) {}

    virtual int checkBoard() = 0;
    // Program (512 bytes) and data (256 bytes), each possibly null.
    virtual int loadMemories(const std::uint8_t *program, const std::uint8_t *data) = 0;
    // Registers to zero and the control unit to WAIT; the memories stay.
    virtual int reset() = 0;
    virtual int start() = 0;
    virtual int stepCycle() = 0;
    virtual int stepInstruction() = 0;
    virtual int stopClock() = 0;
    virtual int enableClock() = 0;
    virtual int readState(DataMemoryImage &data, StateRecord &record) = 0;
    // One step (a whole instruction or one cycle) and the state read after it: the step's
    // result, and in `readResult` the read's (1 when the step failed and it was not tried).
    virtual int stepAndRead(bool instruction, DataMemoryImage &data, StateRecord &record,
                            int &readResult);

    // Clock cycles until the control unit waits again or `maxCycles` have run, then a state
    // read. A board is stepped and read one cycle at a time; the model runs on its own.
    virtual int runToStop(std::uint64_t maxCycles, RunTally &tally, DataMemoryImage &data,
                          StateRecord &record);

    // The board is ours while connected (or for a run): other KYR programs leave it alone. False
    // when another has it; a machine no other program can reach is always ours.
    virtual bool claim() { return true; }
    virtual void unclaim() {}
    // A run's requests follow each other: the line stays open, and ours, in between.
    virtual void hold() {}
    virtual void release() {}
    // From another thread: a request waiting for the board gives up now.
    virtual void interrupt() {}
    // Why a request may have found no line: another program holds it, or no such device exists.
    virtual bool portInUse() const { return false; }
    virtual bool portMissing() const { return false; }
    // Only for a board in this process: false elsewhere, where only requests can tell.
    virtual bool peek(MachinePeek &) { return false; }
    // Only where `capabilities().snapshots`: null or false elsewhere.
    // What the last step found, but the data memory: the machine before it. The machine's own
    // copy, until its next request: a step costs no copy it may not need.
    virtual const MachineRegisters *registersBeforeLastStep() const { return nullptr; }
    virtual bool restore(const MachineSnapshot &) { return false; }
    // The board in this process, for its panel; null when it is elsewhere.
    virtual shared_board *inProcessBoard() { return nullptr; }
};

// Holds the machine's line for as long as it lives.
class HeldMachine {
  public:
    explicit HeldMachine(Machine &machine) : machine(machine) { machine.hold(); }
    ~HeldMachine() { machine.release(); }
    HeldMachine(const HeldMachine &) = delete;
    HeldMachine &operator=(const HeldMachine &) = delete;

  private:
    Machine &machine;
};
