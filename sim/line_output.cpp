/*
 * Sends queued bytes through a non-blocking line, either at once or no faster than a set rate.
 * queue appends and starts the pacing, flush writes what is due and notes when the line refuses,
 * and drop_if_stalled gives up after a long refusal. wants_writable and wait tell the caller's
 * loop when to call again.
 */
#include "sim/line_output.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

// A rate of 9600 gives 10 bits in about 1.04 ms per byte.
line_output::line_output(int line, unsigned line_rate, clock_type::duration stall_limit)
    : line(line),
      byte_time(line_rate == 0 ? std::chrono::nanoseconds::zero()
                               : std::chrono::nanoseconds(10'000'000'000LL / line_rate)),
      stall_limit(stall_limit) {}

void line_output::queue(const std::vector<std::uint8_t> &more, clock_type::time_point now) {
    if (more.empty()) {
        return;
    }
    if (!pending()) {
        // The first byte arrives one byte time after the reply starts, as on a real line.
        next_due = now + byte_time;
    }
    bytes.insert(bytes.end(), more.begin(), more.end());
}

void line_output::flush(clock_type::time_point now) {
    while (pending()) {
        std::size_t allowed = bytes.size() - head;
        if (byte_time != std::chrono::nanoseconds::zero()) {
            if (next_due > now) {
                return;
            }
            // With 1 ms per byte and 2.5 ms past next_due, 1 + 2 = 3 bytes may go; next_due then
            // advances by the bytes really written, so a short write loses no time.
            allowed = std::min<std::size_t>(allowed, 1 + (now - next_due) / byte_time);
        }
        const ssize_t n = write(line, bytes.data() + head, allowed);
        if (n > 0) {
            head += static_cast<std::size_t>(n);
            next_due += byte_time * n;
            stalled = false;
            if (!pending()) {
                clear();
            }
        } else if (n < 0 && errno == EAGAIN) {
            if (!stalled) {
                // Only the first refusal sets the time; later ones must not restart the stall
                // limit.
                stalled = true;
                stalled_since = now;
            }
            return;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            clear(); // the line is gone: nothing pending can reach anybody
            return;
        }
    }
}

bool line_output::drop_if_stalled(clock_type::time_point now) {
    if (!stalled || now - stalled_since < stall_limit) {
        return false;
    }
    clear();
    return true;
}

bool line_output::wants_writable(clock_type::time_point now) const {
    return pending() && (byte_time == std::chrono::nanoseconds::zero() || next_due <= now);
}

line_output::clock_type::duration line_output::wait(clock_type::time_point now) const {
    auto wait = clock_type::duration::max();
    // A stalled line is left out here: its next_due has passed, so the wait would be zero and the
    // loop would spin. The stall limit bounds the sleep instead, and wants_writable asks for the
    // wake-up.
    if (pending() && byte_time != std::chrono::nanoseconds::zero() && !stalled) {
        wait = std::max(clock_type::duration::zero(), next_due - now);
    }
    if (stalled) {
        wait = std::min(wait,
                        std::max(clock_type::duration::zero(), stalled_since + stall_limit - now));
    }
    return wait;
}

void line_output::clear() {
    bytes.clear();
    head = 0;
    stalled = false;
}
