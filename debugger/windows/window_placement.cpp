#include "window_placement.h"

#include <algorithm>

namespace {

long overlap(const ScreenRect &a, const ScreenRect &b) {
    const long w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const long h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// Moves `at` onto the screen as far as it fits; the top left corner wins when it cannot.
int ontoScreen(int at, int size, int screenAt, int screenSize) {
    return std::max(screenAt, std::min(at, screenAt + screenSize - size));
}

} // namespace

ScreenPoint placeBeside(const ScreenRect &main, int width, int height, const ScreenRect &screen,
                        const ScreenRect &keepVisible) {
    const ScreenRect candidates[] = {
        {main.x + main.width, main.y, width, height},
        {main.x, main.y + main.height, width, height},
        {main.x - width, main.y, width, height},
        {main.x, main.y - height, width, height},
    };
    ScreenPoint best{};
    bool first = true;
    long bestKept = 0, bestMain = 0;
    for (ScreenRect c : candidates) {
        c.x = ontoScreen(c.x, width, screen.x, screen.width);
        c.y = ontoScreen(c.y, height, screen.y, screen.height);
        const long kept = overlap(c, keepVisible), covered = overlap(c, main);
        if (first || kept < bestKept || (kept == bestKept && covered < bestMain)) {
            first = false;
            bestKept = kept;
            bestMain = covered;
            best = {c.x, c.y};
        }
    }
    return best;
}
