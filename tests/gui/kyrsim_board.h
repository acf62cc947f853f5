// kyrsim as the board of a windowed test. On Linux every board is a kyrsim started here on a
// new pseudo-terminal. Under wine the test cannot start it: scripts/test-windows runs one
// kyrsim for the whole run, maps its pseudo-terminal to a COM port and names the port in
// KYR_TEST_COM.
#pragma once

#include <memory>
#include <string>

class child_process;

class kyrsim_board {
  public:
    kyrsim_board();
    ~kyrsim_board();
    kyrsim_board(const kyrsim_board &) = delete;
    kyrsim_board &operator=(const kyrsim_board &) = delete;
    const std::string &device() const { return device_; }

  private:
    std::unique_ptr<child_process> sim_;
    std::string device_;
};
