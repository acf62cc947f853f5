#include "board/board_link.h"

#include <algorithm>
#include <cstdio>

namespace {
// The longest single wait for bytes: how late an interruption may be seen.
constexpr std::chrono::milliseconds waitSlice{50};
} // namespace

BoardLink::BoardLink(const std::string &portName, std::chrono::milliseconds byteTimeout)
    : portName(portName), builtinChosen(portName == builtinDevice), byteTimeout(byteTimeout) {}

int BoardLink::setPortName(const std::string &name) {
    claim.release();
    portName = name;
    builtinChosen = portName == builtinDevice;
    std::printf("Nuevo serie:%s\n", portName.c_str());
    return 0;
}

bool BoardLink::openLink() {
    transport = builtinChosen ? static_cast<board_transport *>(&builtin) : &serial;
    return transport->open(portName);
}

bool BoardLink::portInUse() const {
    return !builtinChosen && port_in_use(portName.c_str());
}

bool BoardLink::portMissing() const {
    return portName != builtinDevice && port_missing(portName.c_str());
}

bool BoardLink::claimBoard() {
    if (builtinChosen) {
        claim.release();
        return true;
    }
    return claim.take(portName);
}

bool BoardLink::holdPort() {
    portHeld = openLink();
    if (!portHeld) {
        transport->close();
    }
    return portHeld;
}

void BoardLink::releasePort() {
    if (portHeld) {
        portHeld = false;
        transport->close();
    }
}

bool BoardLink::beginRequest() {
    requestInterruptions = interruptions.load();
    aheadFrom = aheadTo = 0; // what the board sent beyond the last reply answers nothing
    return portHeld || openLink();
}

void BoardLink::endRequest() {
    if (!portHeld) {
        transport->close();
    }
}

int BoardLink::takeAhead(std::uint8_t *buffer, int count) {
    const int n = std::min(count, aheadTo - aheadFrom);
    std::copy_n(ahead.begin() + aheadFrom, n, buffer);
    aheadFrom += n;
    return n;
}

int BoardLink::receive(std::uint8_t *buffer, int count) {
    int got = takeAhead(buffer, count);
    if (got == count) {
        return got;
    }
    if (transport == &builtin) {
        // In process the board has answered already, and needs no clock: nothing more will come.
        return got + std::max(transport->read(buffer + got, count - got, {}), 0);
    }
    // On a line the reply is not there so soon after its command: the first look waits.
    const Clock::time_point start = Clock::now();
    const Clock::time_point blockEnd = start + byteTimeout * (count - got);
    Clock::time_point lastByte = start;
    while (got < count && fillAhead(std::min(blockEnd, lastByte + byteTimeout))) {
        got += takeAhead(buffer + got, count - got);
        lastByte = Clock::now();
    }
    return got;
}

int BoardLink::receiveSome(std::uint8_t *buffer, int count) {
    int got = takeAhead(buffer, count);
    if (got > 0) {
        return got;
    }
    if (transport == &builtin) {
        return std::max(transport->read(buffer, count, {}), 0);
    }
    return fillAhead(Clock::now() + byteTimeout) ? takeAhead(buffer, count) : 0;
}

bool BoardLink::fillAhead(Clock::time_point limit) {
    while (interruptions.load() == requestInterruptions) {
        const Clock::time_point now = Clock::now();
        if (now >= limit) {
            return false;
        }
        const auto slice =
            std::min(std::chrono::ceil<std::chrono::milliseconds>(limit - now), waitSlice);
        // Whatever has come, to be taken by this call and the next ones of the request.
        const int n = transport->read(ahead.data(), static_cast<int>(ahead.size()), slice);
        if (n < 0) {
            return false;
        }
        if (n > 0) {
            aheadFrom = 0;
            aheadTo = n;
            return true;
        }
    }
    return false;
}

int BoardLink::readOne(std::uint8_t &byte) {
    return receive(&byte, 1);
}

void BoardLink::writeOne(std::uint8_t byte) {
    transport->write(&byte, 1);
}

int BoardLink::exchangeCommand(std::uint8_t command, std::uint8_t expectedReply) {
    if (!beginRequest()) {
        endRequest();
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
    endRequest();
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
    if (!beginRequest()) {
        endRequest();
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
            transport->write(program, board_bytes::programBytes);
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
            transport->write(data, board_bytes::dataBytes);
            if (readOne(reply) < 1 || reply != board_bytes::dataReceived) {
                result = -3;
            }
        }
    }
    endRequest();
    return result;
}

int BoardLink::readState(std::uint8_t *data, std::uint8_t *state) {
    if (!beginRequest()) {
        endRequest();
        return -1;
    }
    writeOne(board_bytes::readState);
    const int result = receiveState(data, state);
    endRequest();
    return result;
}

int BoardLink::stepAndReadState(std::uint8_t stepCommand, std::uint8_t *data, std::uint8_t *state,
                                int &readResult) {
    readResult = 1;
    if (!beginRequest()) {
        endRequest();
        return -1;
    }
    // Both commands at once: the board answers them in turn, and the line waits for the board
    // once rather than twice. Should the step fail, the read's reply goes with the port.
    const std::uint8_t commands[] = {stepCommand, board_bytes::readState};
    transport->write(commands, static_cast<int>(sizeof commands));
    int result = 0;
    std::uint8_t reply = 0;
    std::uint8_t readAccepted = 0;
    if (readOne(reply) < 1) {
        result = -1;
    } else if (reply != board_bytes::accepted) {
        result = -2;
    } else if (readOne(readAccepted) < 1) {
        readResult = -1;
    } else if (readAccepted != board_bytes::accepted) {
        // Either the read was refused, or the step's reply never came and what seemed to be it
        // was the read's: then the rest of a whole state reply follows, one byte short.
        using board_bytes::dataBytes, board_bytes::stateBytes;
        std::uint8_t rest[dataBytes + stateBytes];
        const int got = receive(rest, static_cast<int>(sizeof rest));
        if (got == static_cast<int>(sizeof rest) && rest[got - 1] == board_bytes::stateEnd) {
            result = -1;
        } else {
            readResult = -1;
        }
    } else {
        readResult = receiveStateBody(data, state);
    }
    endRequest();
    return result;
}

int BoardLink::stepInstructionsAndRead(unsigned count, unsigned &done,
                                       const std::function<bool()> &goOn, std::uint8_t *data,
                                       std::uint8_t *state, int &readResult) {
    done = 0;
    readResult = 1;
    if (!beginRequest()) {
        endRequest();
        return -1;
    }
    // Steps on their way: a board that takes a command while it sends the last one's reply
    // keeps the line busy both ways, and sixteen bytes fit any receive buffer.
    constexpr unsigned window = 16;
    std::uint8_t commands[window + 1];
    std::fill_n(commands, window, board_bytes::stepInstruction);
    unsigned sent = 0;
    bool readSent = false;
    int result = 0;
    while (result == 0) {
        if (sent < count && sent - done < window && goOn()) {
            const unsigned n = std::min(window - (sent - done), count - sent);
            readSent = sent + n == count;
            commands[n] = board_bytes::readState;
            transport->write(commands, static_cast<int>(n + (readSent ? 1 : 0)));
            commands[n] = board_bytes::stepInstruction;
            sent += n;
        } else if (sent < count && sent == done) {
            break; // no more wanted
        }
        if (sent == done) {
            break;
        }
        std::uint8_t replies[window];
        const int got = receiveSome(replies, static_cast<int>(sent - done));
        if (got < 1) {
            result = -1;
        }
        for (int i = 0; i < got && result == 0; ++i) {
            if (replies[i] == board_bytes::accepted) {
                ++done;
            } else {
                result = -2;
            }
        }
    }
    if (result == 0) {
        if (!readSent) {
            writeOne(board_bytes::readState);
        }
        readResult = receiveState(data, state);
    }
    endRequest();
    return result;
}

int BoardLink::receiveState(std::uint8_t *data, std::uint8_t *state) {
    std::uint8_t reply = 0;
    if (readOne(reply) < 1 || reply != board_bytes::accepted) {
        return -1;
    }
    return receiveStateBody(data, state);
}

int BoardLink::receiveStateBody(std::uint8_t *data, std::uint8_t *state) {
    // The rest in one go, as it comes (each read of a line costs a call into the system): data
    // memory, state record, end byte.
    using board_bytes::dataBytes, board_bytes::stateBytes;
    std::uint8_t rest[dataBytes + stateBytes + 1];
    const int got = receive(rest, static_cast<int>(sizeof rest));
    std::copy_n(rest, std::min(got, dataBytes), data);
    std::copy_n(rest + dataBytes, std::clamp(got - dataBytes, 0, stateBytes), state);
    if (got < dataBytes) {
        return -2;
    }
    if (got < dataBytes + stateBytes) {
        return -3;
    }
    if (got < dataBytes + stateBytes + 1) {
        return -4;
    }
    return rest[dataBytes + stateBytes] == board_bytes::stateEnd ? 0 : -5;
}
