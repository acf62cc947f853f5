// Where BoardLink's bytes travel: a serial device, or the board built into this program. One
// request is open, writes and reads, close; nothing is kept between requests but the device.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class board_transport {
  public:
    virtual ~board_transport() = default;
    // Prints the console line of an opened (or unopenable) port; false when it did not open.
    virtual bool open(const std::string &device) = 0;
    // Up to `count` bytes from the board: those that have come, after waiting at most `wait`
    // for the first. 0 when none came in that time; -1 when none can come any more (the line is
    // gone, the built-in board has sent everything).
    virtual int read(std::uint8_t *buffer, int count, std::chrono::milliseconds wait) = 0;
    virtual int write(const std::uint8_t *data, int count) = 0;
    virtual void close() = 0;
};
