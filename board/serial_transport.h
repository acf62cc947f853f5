// A board on a serial device, through the serial port module: 115200 bit/s 8N1, one second
// per expected byte.
#pragma once

#include "board_transport.h"
#include "serial_port.h"

#include <chrono>

class serial_transport : public board_transport {
  public:
    // `byteTimeout` is how long one expected byte may take; tests shorten it.
    explicit serial_transport(std::chrono::milliseconds byteTimeout);

    bool open(const std::string &device) override;
    int read(std::uint8_t *buffer, int count) override;
    int write(const std::uint8_t *data, int count) override;
    void close() override;

  private:
    port_handle portHandle = invalid_port;
    std::chrono::microseconds tenth;
};
