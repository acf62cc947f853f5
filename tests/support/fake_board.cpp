/*
 * Plays a serial device on the master side of a pseudo-terminal, whose other side a client opens
 * by path. A server thread polls the master and passes each byte to take, which records it and
 * chooses the answer that send writes back. Scripts, relay, received bytes and the block countdown
 * are guarded by mutex_, so a test can change the answers or read the record while the thread
 * runs.
 */
#include "tests/support/fake_board.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

FakeBoard::FakeBoard() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        throw std::runtime_error("no pseudo-terminal");
    }
    device_ = ptsname(master_);
    // Holding the device side open keeps the line up between the link's requests.
    slave_ = open(device_.c_str(), O_RDWR | O_NOCTTY);
    termios raw;
    tcgetattr(slave_, &raw);
    // Raw mode passes bytes through unchanged; otherwise the terminal would echo them, translate
    // line ends and act on control characters.
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    answerEverything(bytes(288, 0));
    // Started last, because the thread uses master_ and the scripts at once.
    server_ = std::thread([this] { serve(); });
}

FakeBoard::~FakeBoard() {
    // The thread must be joined before the descriptors it uses are closed. When idle it sees the
    // flag within one 20 ms poll.
    stopping_ = true;
    server_.join();
    close(slave_);
    close(master_);
}

void FakeBoard::script(std::uint8_t command, command_script answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripts_[command] = std::move(answer);
}

bytes FakeBoard::stateReply(const bytes &payload) {
    // Sized at once: growing a one-byte vector by insert trips GCC 12's -Warray-bounds at -O2.
    bytes reply(payload.size() + 2);
    reply.front() = 0xF8;
    std::copy(payload.begin(), payload.end(), reply.begin() + 1);
    reply.back() = 0xE0;
    return reply;
}

void FakeBoard::answerEverything(const bytes &statePayload) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Drops scripts set earlier, so single commands are overridden after this call. A relay stays
    // in force.
    scripts_.clear();
    for (std::uint8_t command : {4, 8, 16, 17, 32, 64}) {
        scripts_[command] = {{0xF8}, 0, {}};
    }
    scripts_[128] = {{0xFF}, 0, {}};
    scripts_[1] = {stateReply(statePayload), 0, {}};
    // Command 2 is accepted with 0xF8, the next 256 bytes count as data even if they equal a
    // command, and the last of them brings 0xFC.
    scripts_[2] = {{0xF8}, 256, {0xFC}};
    scripts_[3] = {{0xF8}, 512, {0xFE}};
}

void FakeBoard::relay(std::function<bytes(std::uint8_t)> answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    relay_ = std::move(answer);
}

bytes FakeBoard::received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

bytes FakeBoard::receivedAtLeast(std::size_t count, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // received locks only for its copy, so the server thread can add bytes during the sleep.
    while (received().size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return received();
}

void FakeBoard::clearReceived() {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.clear();
}

void FakeBoard::send(const bytes &data, std::size_t piece, std::chrono::milliseconds gap) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        if (piece != 0 && sent != 0) {
            std::this_thread::sleep_for(gap);
        }
        // With 10 bytes and a piece of 4, the writes are 4, 4 and 2 bytes, with a gap before the
        // second and third.
        const std::size_t size = piece != 0 ? std::min(piece, data.size() - sent) : data.size();
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = write(master_, data.data() + sent + done, size - done);
            if (n <= 0) {
                return;
            }
            done += static_cast<std::size_t>(n);
        }
        sent += size;
    }
}

void FakeBoard::take(std::uint8_t byte) {
    bytes answer;
    std::size_t piece = 0;
    std::chrono::milliseconds gap{0};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(byte);
        if (relay_) {
            // Called with mutex_ held, so the function must not call script, received or another
            // method that locks it.
            answer = relay_(byte);
        } else if (blockLeft_ > 0) {
            if (--blockLeft_ == 0) {
                answer = pendingClosing_;
            }
        } else {
            const auto found = scripts_.find(byte);
            if (found == scripts_.end()) {
                return;
            }
            answer = found->second.reply;
            piece = found->second.piece;
            gap = found->second.gap;
            blockLeft_ = found->second.block;
            pendingClosing_ = found->second.closing;
        }
    }
    // Sent after the lock is released, so a slow reply does not hold up a test calling received.
    send(answer, piece, gap);
}

void FakeBoard::serve() {
    while (!stopping_) {
        pollfd request = {master_, POLLIN, 0};
        if (poll(&request, 1, 20) <= 0) {
            continue;
        }
        std::uint8_t buffer[1024];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        for (ssize_t i = 0; i < n; ++i) {
            take(buffer[i]);
        }
    }
}

bytes distinctRecordPayload(std::uint8_t first, std::uint8_t step) {
    bytes payload(288, 0);
    for (unsigned i = 0; i < 20; ++i) {
        // The sum wraps at 256: first 250 and step 3 give 250, 253, 0. An odd step keeps all 20
        // values different.
        payload[256 + i] = static_cast<std::uint8_t>(first + step * i);
    }
    return payload;
}
