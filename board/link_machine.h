// A machine behind BoardLink: a serial board, kyrsim, or the board built into this program
// (device "sim"), with the protocol's bytes and order.
#pragma once

#include "board/board_link.h"
#include "board/machine.h"

// Keeps no state of its own: requests go to the link, whose result codes come back unchanged, so
// two machines over one link would drive the same board.
class LinkMachine : public Machine {
  public:
    explicit LinkMachine(BoardLink &link) : link(link) {}

    MachineCapabilities capabilities() const override;
    void setDevice(const std::string &device) override { link.setPortName(device); }

    int checkBoard() override { return link.checkBoard(); }
    int loadMemories(const std::uint8_t *program, const std::uint8_t *data) override {
        return link.loadMemories(program, data);
    }
    int reset() override { return link.finishLoad(); }
    int start() override { return link.activateStart(); }
    int stepCycle() override { return link.stepCycle(); }
    int stepInstruction() override { return link.stepInstruction(); }
    int stopClock() override { return link.stopClock(); }
    int enableClock() override { return link.enableClock(); }
    // The link gets bare pointers, so only the array types tell how much room it has to write in.
    int readState(DataMemoryImage &data, StateRecord &record) override {
        return link.readState(data.data(), record.data());
    }
    // Replaces the base's separate step and read with one link call. The result returned is the
    // step's; the read's comes back through `readResult`, which is left to the link to fill in.
    int stepAndRead(bool instruction, DataMemoryImage &data, StateRecord &record,
                    int &readResult) override {
        return link.stepAndReadState(instruction ? board_bytes::stepInstruction
                                                 : board_bytes::stepCycle,
                                     data.data(), record.data(), readResult);
    }

    bool claim() override { return link.claimBoard(); }
    void unclaim() override { link.releaseBoard(); }
    void hold() override { link.holdPort(); }
    void release() override { link.releasePort(); }
    void interrupt() override { link.interrupt(); }
    bool portInUse() const override { return link.portInUse(); }
    bool portMissing() const override { return link.portMissing(); }
    bool peek(MachinePeek &look) override;
    // The pointer leads to a copy kept behind the link, so take what is needed from it before the
    // next request.
    const MachineRegisters *registersBeforeLastStep() const override;
    bool restore(const MachineSnapshot &saved) override;
    shared_board *inProcessBoard() override;

  private:
    // Borrowed, not owned: the link must outlive this machine.
    BoardLink &link;
};
