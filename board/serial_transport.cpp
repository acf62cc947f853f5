#include "board/serial_transport.h"

#ifdef _WIN32
#include <windows.h> // the settings record configure_port returns
#endif

namespace {
// One second per expected byte, in the port's tenths of a second: what the port is set to, as
// every board program expects, though the link times its reads itself.
constexpr unsigned char linkTimeoutTenths = 10;
} // namespace

bool serial_transport::open(const std::string &device) {
    portHandle = open_port(device.c_str());
#ifdef _WIN32
    configure_port(portHandle, 115200, "8N1");
#else
    configure_port(portHandle, B115200, "8N1");
#endif
    set_read_timeout(portHandle, linkTimeoutTenths);
    return portHandle != invalid_port;
}

int serial_transport::read(std::uint8_t *buffer, int count, std::chrono::milliseconds wait) {
    return read_available(portHandle, buffer, count, wait);
}

int serial_transport::write(const std::uint8_t *data, int count) {
    return write_bytes(portHandle, data, count);
}

void serial_transport::close() {
    close_port(portHandle);
}
