/*
 * Turns elapsed time into whole edges and, within the catch-up limit, moves the next due time by
 * whole periods, so that a fraction of a period carries over to the next call.
 */
#include "sim/free_clock.h"

#include <algorithm>

namespace {
constexpr std::uint64_t catch_up_limit = 1000000;
}

void free_clock::setRate(unsigned hz, clock_type::time_point now) {
    rate = hz;
    nextTick = now;
}

std::uint64_t free_clock::due(clock_type::time_point now) {
    if (rate == 0) {
        return unthrottled_batch;
    }
    if (nextTick > now) {
        return 0;
    }
    const auto period = std::chrono::nanoseconds(1'000'000'000LL / rate);
    // At 1000 Hz and 3.5 ms past nextTick, 3 whole periods plus the edge at nextTick itself make
    // 4; the next edge then lies 0.5 ms ahead.
    const std::uint64_t behind = static_cast<std::uint64_t>((now - nextTick) / period) + 1;
    if (behind > catch_up_limit) {
        nextTick = now + period;
        return catch_up_limit;
    }
    nextTick += period * static_cast<std::int64_t>(behind);
    return behind;
}

free_clock::clock_type::time_point free_clock::nextEdge(clock_type::time_point now) const {
    return rate == 0 ? now : std::max(now, nextTick);
}
