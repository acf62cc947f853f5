// Where BoardLink's bytes travel: a serial device, or the board built into this program. One
// request is open, writes and reads, close; nothing is kept between requests but the device.
#pragma once

#include <cstdint>
#include <string>

class board_transport {
  public:
    virtual ~board_transport() = default;
    // Prints the console line of an opened (or unopenable) port; false when it did not open.
    virtual bool open(const std::string &device) = 0;
    // Up to `count` bytes from the board: fewer when it fell silent (after the time-out).
    virtual int read(std::uint8_t *buffer, int count) = 0;
    virtual int write(const std::uint8_t *data, int count) = 0;
    virtual void close() = 0;
};
