// How often the views redraw while the machine runs by itself: after every step of an animated
// run, else at most 25 times a second, and rarer when drawing is slow, so that drawing never
// takes more than a tenth of a full speed run.
#pragma once

#include <algorithm>
#include <chrono>

class RedrawPacer {
  public:
    using Clock = std::chrono::steady_clock;

    // A true answer counts as the redraw.
    bool due(Clock::time_point now, bool animated) {
        if (!animated && now - last < std::max<Clock::duration>(period, 10 * drawing)) {
            return false;
        }
        last = now;
        return true;
    }
    // How long the last redraw took.
    void took(Clock::duration time) { drawing = time; }

  private:
    static constexpr std::chrono::milliseconds period{40};
    Clock::time_point last{};
    Clock::duration drawing{};
};
