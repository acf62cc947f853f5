// What the board sends, queued so that the loop never blocks on a client that does not read:
// bytes go out as the line takes them (paced like a real line when asked), and a client that
// takes nothing for the stall limit loses what is pending.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

class line_output {
  public:
    using clock_type = std::chrono::steady_clock;

    // `line` is non-blocking; `line_rate` 0 sends at once, else 10 bits per byte at that rate.
    line_output(int line, unsigned line_rate, clock_type::duration stall_limit);

    void queue(const std::vector<std::uint8_t> &bytes, clock_type::time_point now);
    // Writes whatever may go by `now` and the line takes without blocking.
    void flush(clock_type::time_point now);
    // Drops the pending bytes when the line has taken none for the stall limit; true if it did.
    bool drop_if_stalled(clock_type::time_point now);

    // Drops whatever is pending: its client is gone, or a new one has cleared the line.
    void clear();

    bool pending() const { return head < bytes.size(); }
    // Whether the loop should wait for the line to become writable.
    bool wants_writable(clock_type::time_point now) const;
    // How long the loop may sleep before flush or drop_if_stalled has work (max: no limit).
    clock_type::duration wait(clock_type::time_point now) const;

  private:
    int line;
    std::chrono::nanoseconds byte_time; // zero: no pacing
    clock_type::duration stall_limit;
    std::vector<std::uint8_t> bytes;
    std::size_t head = 0; // bytes before it are sent
    clock_type::time_point next_due;
    bool stalled = false;
    clock_type::time_point stalled_since;
};
