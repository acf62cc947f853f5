// The board's free-running clock as a count of due edges: whoever owns the processor asks how
// many cycles the elapsed time has earned and applies them, so no thread is needed.
#pragma once

#include <chrono>
#include <cstdint>

class free_clock {
  public:
    using clock_type = std::chrono::steady_clock;

    // Cycles run in one go when the rate is 0 (as fast as possible), between two looks at the
    // line or the window.
    static constexpr std::uint64_t unthrottled_batch = 100000;

    explicit free_clock(unsigned hz = 1000) : rate(hz) {}

    // `hz` edges a second; 0 means as fast as possible.
    void setRate(unsigned hz, clock_type::time_point now);
    unsigned hz() const { return rate; }
    // The clock is switched on at `now`: the first edge is due at once.
    void start(clock_type::time_point now) { nextTick = now; }
    // Edges due by `now`, and the clock moved past them. A clock far behind (a suspended
    // process) does not catch up: at most one million edges a call.
    std::uint64_t due(clock_type::time_point now);
    // When the next edge falls due (now for an unthrottled clock).
    clock_type::time_point nextEdge(clock_type::time_point now) const;

  private:
    unsigned rate;
    clock_type::time_point nextTick{};
};
