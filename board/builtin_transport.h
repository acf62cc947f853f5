// The board built into this program: the bytes go straight to a simulated board, with the same
// protocol as on a wire. What the board has not sent is not waited for: in process, silence is
// known at once.
#pragma once

#include "board/board_transport.h"
#include "board/shared_board.h"

#include <vector>

class builtin_transport : public board_transport {
  public:
    bool open(const std::string &device) override;
    // Never waits: what the board has not sent yet it never will.
    int read(std::uint8_t *buffer, int count, std::chrono::milliseconds wait) override;
    int write(const std::uint8_t *data, int count) override;
    // Like a line closed in the middle of a block: the part sent is thrown away, and so is any
    // reply left unread.
    void close() override;

    shared_board &board() { return sim; }
    // The board's registers before the last step command written, read while it was at hand.
    const simulated_board::registers_snapshot &registersBeforeLastStep() const {
        return beforeStep;
    }

  private:
    shared_board sim;
    std::vector<std::uint8_t> sent; // the board's replies not read yet
    std::size_t readFrom = 0;
    simulated_board::registers_snapshot beforeStep;
};
