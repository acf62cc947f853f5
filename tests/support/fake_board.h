// A scripted board on a pseudo-terminal: it answers each command byte as its script says and
// records every byte it receives.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using bytes = std::vector<std::uint8_t>;

struct command_script {
    bytes reply;           // sent as soon as the command byte arrives; empty: silence
    std::size_t block = 0; // bytes then taken in as the command's block
    bytes closing;         // sent once the whole block has arrived
    // A slow board: the reply goes out in pieces of `piece` bytes, `gap` apart (0: at once).
    std::size_t piece = 0;
    std::chrono::milliseconds gap{0};
};

class FakeBoard {
  public:
    FakeBoard();
    ~FakeBoard();
    FakeBoard(const FakeBoard &) = delete;
    FakeBoard &operator=(const FakeBoard &) = delete;

    const std::string &device() const { return device_; }
    void script(std::uint8_t command, command_script answer);
    // A well-behaved board whose state read returns these 288 bytes.
    void answerEverything(const bytes &statePayload);
    // Every byte received goes to `answer` instead of the scripts, and what it returns is sent.
    void relay(std::function<bytes(std::uint8_t)> answer);
    bytes received() const;
    // Waits until at least `count` bytes have come in (or the time is up), then returns them:
    // the link may read a stray reply before this board has even taken its command.
    bytes receivedAtLeast(std::size_t count, std::chrono::milliseconds timeout) const;
    void clearReceived();

    // The reply of a working board to command 1: accept, payload, end byte.
    static bytes stateReply(const bytes &payload);

  private:
    void serve();
    void take(std::uint8_t byte);
    void send(const bytes &data, std::size_t piece = 0, std::chrono::milliseconds gap = {});

    int master_ = -1;
    int slave_ = -1;
    std::string device_;
    mutable std::mutex mutex_;
    std::map<std::uint8_t, command_script> scripts_;
    std::function<bytes(std::uint8_t)> relay_;
    bytes received_;
    std::size_t blockLeft_ = 0;
    bytes pendingClosing_;
    std::atomic<bool> stopping_{false};
    std::thread server_;
};

// A state read's 288 bytes: the data memory clear, the record's 20 bytes first, first + step, and
// so on, each different so that a view shows which one it took.
bytes distinctRecordPayload(std::uint8_t first, std::uint8_t step);
