// A board on a serial device, through the serial port module: 115200 bit/s 8N1.
#pragma once

#include "board/board_transport.h"
#include "board/serial_port.h"

class serial_transport : public board_transport {
  public:
    bool open(const std::string &device) override;
    int read(std::uint8_t *buffer, int count, std::chrono::milliseconds wait) override;
    int write(const std::uint8_t *data, int count) override;
    void close() override;

  private:
    port_handle portHandle = invalid_port;
};
