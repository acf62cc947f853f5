// The debugger's only way to the board: one command byte, one reply byte, and for three
// commands a block in one direction. Every request opens the port, exchanges its bytes and
// closes it again, unless the port is held for a run. Results: 0 for success, a negative code
// naming the failing step. Each expected byte may take one second; a block read gives up after
// one second without any byte.
// The device name "sim" selects the board built into this program instead of a serial device.
#pragma once

#include "board/board_claim.h"
#include "board/builtin_transport.h"
#include "board/serial_transport.h"
#include "isa/protocol_bytes.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class BoardLink {
  public:
    static constexpr const char *builtinDevice = "sim";

    // `byteTimeout` is how long one expected byte may take; tests shorten it.
    explicit BoardLink(const std::string &portName,
                       std::chrono::milliseconds byteTimeout = std::chrono::seconds(1));
    ~BoardLink() { releasePort(); }
    BoardLink(const BoardLink &) = delete;
    BoardLink &operator=(const BoardLink &) = delete;

    int setPortName(const std::string &portName);
    const std::string &port() const { return portName; }
    bool openLink();
    int exchangeCommand(std::uint8_t command, std::uint8_t expectedReply);

    int checkBoard();
    int activateStart();
    int finishLoad();
    int stepCycle();
    int stepInstruction();
    int stopClock();
    int enableClock();
    // Program (512 bytes) and data (256 bytes), each possibly null. 0 done; -1 port not
    // opened; -20, -21, -22 program transfer failed; -3 data transfer failed.
    int loadMemories(const std::uint8_t *program, const std::uint8_t *data);
    // 0 done; -1 not accepted; -2 short data; -3 short state; -4 no end byte; -5 wrong end byte.
    int readState(std::uint8_t *data, std::uint8_t *state);
    // A step (`stepCommand`: stepCycle or stepInstruction) and the state read after it, in one
    // request: the step's result, and in `readResult` the read's (1 when the step failed).
    int stepAndReadState(std::uint8_t stepCommand, std::uint8_t *data, std::uint8_t *state,
                         int &readResult);
    // Up to `count` one-instruction steps in one request, sent ahead of their replies (a few at
    // a time, as many as a board's receive buffer surely holds), and no more sent once `goOn`
    // says no, then a state read, sent with the last step: the board takes the state right
    // after it, before an input can change. `done` is how many steps the board accepted. The
    // steps' result: 0, or the failure of the first that failed (-1 no reply, -2 a wrong one);
    // in `readResult` the read's (1 when a step failed and it was not tried).
    int stepInstructionsAndRead(unsigned count, unsigned &done, const std::function<bool()> &goOn,
                                std::uint8_t *data, std::uint8_t *state, int &readResult);

    // Callable from any thread: the request now waiting for bytes, if any, stops waiting within
    // a wait slice and fails as on a silent board. Requests begun after the call are not cut.
    void interrupt() { ++interruptions; }

    // Whether the device is there but held by another program: why a request may have found
    // no port. Never for the built-in board.
    bool portInUse() const;
    // No device of the port's name exists (the built-in board always does).
    bool portMissing() const;

    // The board's claim (board/board_claim.h), for as long as a debugger is connected or a run
    // lasts: false when another program of ours has it, and then nothing is to be sent. The
    // built-in board is this program's alone. A new port name lets go of the old port's claim.
    bool claimBoard();
    void releaseBoard() { claim.release(); }

    // A run's requests follow each other as fast as the board answers: from `holdPort` to
    // `releasePort` the port stays open, and ours, instead of being opened for each request.
    // False when it did not open; the requests then try on their own and fail as usual.
    bool holdPort();
    void releasePort();

    // The built-in board: it keeps its memories and registers while the link lives, as a board
    // on the desk does, whichever device the requests go to meanwhile.
    shared_board &builtinBoard() { return builtin.board(); }
    const simulated_board::registers_snapshot &builtinRegistersBeforeLastStep() const {
        return builtin.registersBeforeLastStep();
    }
    bool usesBuiltinBoard() const { return builtinChosen; }

  private:
    bool beginRequest();
    void endRequest();
    // Up to `count` bytes: fewer when the board fell silent for a byte time, when the block's
    // whole time (a byte time per byte) ran out, or when the request was interrupted.
    int receive(std::uint8_t *buffer, int count);
    // At least one byte and at most `count`, as soon as one has come: 0 when none came in a
    // byte time, or the request was interrupted.
    int receiveSome(std::uint8_t *buffer, int count);
    int takeAhead(std::uint8_t *buffer, int count);
    using Clock = std::chrono::steady_clock;
    // Waits up to `limit` for bytes into the read-ahead buffer: whether some came (not when the
    // request was interrupted or the line failed).
    bool fillAhead(Clock::time_point limit);
    int readOne(std::uint8_t &byte);
    // The reply to a state read, after its command has gone; the body follows its first byte.
    int receiveState(std::uint8_t *data, std::uint8_t *state);
    int receiveStateBody(std::uint8_t *data, std::uint8_t *state);
    void writeOne(std::uint8_t byte);

    std::string portName;
    bool builtinChosen = false; // portName is builtinDevice: asked before every recorded step
    std::chrono::milliseconds byteTimeout;
    std::atomic<unsigned> interruptions{0};
    unsigned requestInterruptions = 0; // the count when the current request began
    serial_transport serial;
    builtin_transport builtin;
    board_transport *transport = &serial; // the one the current request uses
    // Read from a line, not taken yet: one read takes what has come of a reply, usually all of it.
    std::array<std::uint8_t, 512> ahead{};
    int aheadFrom = 0;
    int aheadTo = 0;
    bool portHeld = false;
    board_claim claim;
};

// Holds the link's port for as long as it lives: a run's requests, one opening for all.
class held_port {
  public:
    explicit held_port(BoardLink &link) : link(link) { link.holdPort(); }
    ~held_port() { link.releasePort(); }
    held_port(const held_port &) = delete;
    held_port &operator=(const held_port &) = delete;

  private:
    BoardLink &link;
};
