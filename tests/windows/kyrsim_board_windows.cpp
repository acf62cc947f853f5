#include "tests/gui/kyrsim_board.h"

#include <cstdlib>
#include <stdexcept>

// Nothing is started here, so the pointer the header keeps stays empty.
class child_process {};

kyrsim_board::kyrsim_board() {
    const char *port = std::getenv("KYR_TEST_COM");
    if (port == nullptr || *port == '\0') {
        throw std::runtime_error("KYR_TEST_COM names no COM port with kyrsim behind it");
    }
    device_ = port;
}

kyrsim_board::~kyrsim_board() = default;
