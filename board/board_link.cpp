#include "board_link.h"

#include <cstdio>
#ifdef _WIN32
#include <windows.h> // the settings record configure_port returns
#endif

namespace {
// One second per expected byte, in the port's tenths of a second.
constexpr unsigned char linkTimeoutTenths = 10;
} // namespace

BoardLink::BoardLink(const std::string &portName, std::chrono::milliseconds byteTimeout)
    : portName(portName), tenth(std::chrono::duration_cast<std::chrono::microseconds>(byteTimeout) /
                                linkTimeoutTenths) {}

int BoardLink::setPortName(const std::string &name) {
    portName = name;
    std::printf("Nuevo serie:%s\n", portName.c_str());
    return 0;
}

bool BoardLink::openLink() {
    portHandle = open_port(portName.c_str());
#ifdef _WIN32
    configure_port(portHandle, 115200, "8N1");
#else
    configure_port(portHandle, B115200, "8N1");
#endif
    set_read_timeout(portHandle, linkTimeoutTenths);
    return portHandle != invalid_port;
}

int BoardLink::readOne(std::uint8_t &byte) {
    return read_bytes(portHandle, &byte, 1, tenth);
}

int BoardLink::readBlock(std::uint8_t *buffer, int count) {
    return read_bytes(portHandle, buffer, count, tenth);
}

void BoardLink::writeOne(std::uint8_t byte) {
    write_bytes(portHandle, &byte, 1);
}

int BoardLink::exchangeCommand(std::uint8_t command, std::uint8_t expectedReply) {
    if (!openLink()) {
        close_port(portHandle);
        return -1;
    }
    writeOne(command);
    std::uint8_t reply = 0;
    int result = 0;
    if (readOne(reply) < 1) {
        result = -1;
    } else if (reply != expectedReply) {
        result = -2;
    }
    close_port(portHandle);
    return result;
}

int BoardLink::checkBoard() {
    return exchangeCommand(board_bytes::checkBoard, board_bytes::present);
}
int BoardLink::activateStart() {
    return exchangeCommand(board_bytes::activateStart, board_bytes::accepted);
}
int BoardLink::finishLoad() {
    return exchangeCommand(board_bytes::finishLoad, board_bytes::accepted);
}
int BoardLink::stepCycle() {
    return exchangeCommand(board_bytes::stepCycle, board_bytes::accepted);
}
int BoardLink::stepInstruction() {
    return exchangeCommand(board_bytes::stepInstruction, board_bytes::accepted);
}
int BoardLink::stopClock() {
    return exchangeCommand(board_bytes::stopClock, board_bytes::accepted);
}
int BoardLink::enableClock() {
    return exchangeCommand(board_bytes::enableClock, board_bytes::accepted);
}

int BoardLink::loadMemories(const std::uint8_t *program, const std::uint8_t *data) {
    // A port that did not open sent nothing: that is a failure, not "done".
    if (!openLink()) {
        close_port(portHandle);
        return -1;
    }
    int result = 0;
    std::uint8_t reply = 0;
    if (program != nullptr) {
        writeOne(board_bytes::writeProgram);
        if (readOne(reply) < 1) {
            result = -20;
        } else if (reply != board_bytes::accepted) {
            result = -21;
        } else {
            write_bytes(portHandle, program, board_bytes::programBytes);
            if (readOne(reply) < 1 || reply != board_bytes::programReceived) {
                result = -22;
            }
        }
    }
    if (result == 0 && data != nullptr) {
        writeOne(board_bytes::writeData);
        if (readOne(reply) < 1 || reply != board_bytes::accepted) {
            result = -3;
        } else {
            write_bytes(portHandle, data, board_bytes::dataBytes);
            if (readOne(reply) < 1 || reply != board_bytes::dataReceived) {
                result = -3;
            }
        }
    }
    close_port(portHandle);
    return result;
}

int BoardLink::readState(std::uint8_t *data, std::uint8_t *state) {
    if (!openLink()) {
        close_port(portHandle);
        return -1;
    }
    writeOne(board_bytes::readState);
    std::uint8_t reply = 0;
    int result = 0;
    if (readOne(reply) < 1 || reply != board_bytes::accepted) {
        result = -1;
    } else if (readBlock(data, board_bytes::dataBytes) < board_bytes::dataBytes) {
        result = -2;
    } else if (readBlock(state, board_bytes::stateBytes) < board_bytes::stateBytes) {
        result = -3;
    } else if (readOne(reply) < 1) {
        result = -4;
    } else if (reply != board_bytes::stateEnd) {
        result = -5;
    }
    close_port(portHandle);
    return result;
}
