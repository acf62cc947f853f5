/*
 * Starts kyrsim as a child process and takes the device path from the first line it prints.
 */
#include "tests/gui/kyrsim_board.h"

#include "tests/support/child_process.h"

kyrsim_board::kyrsim_board()
    : sim_(std::make_unique<child_process>(std::vector<std::string>{KYRSIM_PATH})) {
    const std::string banner = sim_->read_line();
    device_ = banner.substr(std::string("kyrsim: board on ").size());
}

// Defined here because deleting child_process needs its full type, which the header only declares.
kyrsim_board::~kyrsim_board() = default;
