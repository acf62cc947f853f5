/*
 * Works out where a secondary window goes and how large its picture is, by arithmetic on
 * rectangles with no state kept between calls. Candidate places are ranked by the area they cover,
 * first of the rectangles to keep visible, then of the main window. placeScaled starts from
 * placeBeside's answer and searches the clear areas of the screen when that one covers something;
 * fitPicture serves drawing, and placeOnScreens restores a stored place.
 */
#include "debugger/windows/window_placement.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

long overlap(const ScreenRect &a, const ScreenRect &b) {
    const long w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const long h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    // Both sides are tested because two negative ones would multiply to a positive area. {0, 0,
    // 100, 100} and {60, 80, 100, 100} share 40 * 20 = 800; rectangles that only touch share 0.
    return w > 0 && h > 0 ? w * h : 0;
}

// A spot under two of `rects` counts twice, so the sum is a weight for ranking; it is 0 only when
// `a` is clear of them all.
long overlap(const ScreenRect &a, const std::vector<ScreenRect> &rects) {
    long total = 0;
    for (const ScreenRect &r : rects) {
        total += overlap(a, r);
    }
    return total;
}

// Moves `at` onto the screen as far as it fits; the top left corner wins when it cannot.
int ontoScreen(int at, int size, int screenAt, int screenSize) {
    // On a screen from 0 to 1000, a window 300 wide at 900 moves to 700. One 1200 wide would get
    // -200, which max raises to 0.
    return std::max(screenAt, std::min(at, screenAt + screenSize - size));
}

// The screen's edges and every edge of `rects` that lies on it, along one axis, in order.
std::vector<int> edges(int screenAt, int screenSize, const std::vector<ScreenRect> &rects,
                       bool horizontal) {
    std::vector<int> found = {screenAt, screenAt + screenSize};
    for (const ScreenRect &r : rects) {
        const std::array<int, 2> sides = horizontal ? std::array<int, 2>{r.x, r.x + r.width}
                                                    : std::array<int, 2>{r.y, r.y + r.height};
        for (int edge : sides) {
            // Sides beyond the screen fold onto its border: a rectangle from 300 to 1200 on a
            // screen of 1000 leaves 0, 300 and 1000 once duplicates are gone.
            found.push_back(std::clamp(edge, screenAt, screenAt + screenSize));
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// Every rectangle of the screen clear of `rects` whose sides lie on edges of the screen or of
// `rects`: among them are all the largest clear rectangles.
std::vector<ScreenRect> clearAreas(const ScreenRect &screen, const std::vector<ScreenRect> &rects) {
    const std::vector<int> xs = edges(screen.x, screen.width, rects, true);
    const std::vector<int> ys = edges(screen.y, screen.height, rects, false);
    std::vector<ScreenRect> areas;
    for (std::size_t x0 = 0; x0 < xs.size(); ++x0) {
        for (std::size_t x1 = x0 + 1; x1 < xs.size(); ++x1) {
            for (std::size_t y0 = 0; y0 < ys.size(); ++y0) {
                for (std::size_t y1 = y0 + 1; y1 < ys.size(); ++y1) {
                    const ScreenRect area = {xs[x0], ys[y0], xs[x1] - xs[x0], ys[y1] - ys[y0]};
                    if (overlap(area, rects) == 0) {
                        areas.push_back(area);
                    }
                }
            }
        }
    }
    return areas;
}

double scaleFor(ScreenSize room, ScreenSize picture) {
    // A room of 400 x 600 for a picture of 800 x 600 gives min(1, 0.5, 1) = 0.5. A room made
    // negative by the frame gives a negative scale, which cannot beat placeScaled's starting 0.
    return std::min(
        {1.0, double(room.width) / picture.width, double(room.height) / picture.height});
}

// The picture's size at `scale`; the tolerance keeps a side that fits exactly from losing a pixel.
ScreenSize scaled(ScreenSize picture, double scale) {
    return {int(std::floor(picture.width * scale + 1e-9)),
            int(std::floor(picture.height * scale + 1e-9))};
}

// The place on `screen` for a window of `size` that covers least of `keepVisible`, then least
// of `main`, then lies first in reading order: its sides on the screen's edges or those of the
// rectangles, inside or outside.
ScreenPoint leastCovering(const ScreenRect &main, ScreenSize size, const ScreenRect &screen,
                          const std::vector<ScreenRect> &keepVisible) {
    std::vector<ScreenRect> all = keepVisible;
    all.push_back(main);
    std::vector<int> xs = {screen.x, screen.x + screen.width - size.width};
    std::vector<int> ys = {screen.y, screen.y + screen.height - size.height};
    for (const ScreenRect &r : all) {
        for (int x : {r.x, r.x + r.width, r.x - size.width, r.x + r.width - size.width}) {
            xs.push_back(ontoScreen(x, size.width, screen.x, screen.width));
        }
        for (int y : {r.y, r.y + r.height, r.y - size.height, r.y + r.height - size.height}) {
            ys.push_back(ontoScreen(y, size.height, screen.y, screen.height));
        }
    }
    // Sorted positions with y in the outer loop give the reading order, and the strict comparison
    // keeps the first of equals.
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    ScreenPoint best = {xs.front(), ys.front()};
    long bestKept = -1, bestMain = 0;
    for (int y : ys) {
        for (int x : xs) {
            const ScreenRect c = {x, y, size.width, size.height};
            const long kept = overlap(c, keepVisible), covered = overlap(c, main);
            if (bestKept < 0 || kept < bestKept || (kept == bestKept && covered < bestMain)) {
                bestKept = kept;
                bestMain = covered;
                best = {x, y};
            }
        }
    }
    return best;
}

} // namespace

ScreenPoint placeBeside(const ScreenRect &main, int width, int height, const ScreenRect &screen,
                        const std::vector<ScreenRect> &keepVisible) {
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
        // Measured after the move, since pushing a candidate onto the screen can slide it over the
        // main window.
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

ScaledPlacement placeScaled(const ScreenRect &main, ScreenSize picture, ScreenSize frame,
                            double smallestScale, const ScreenRect &screen,
                            const std::vector<ScreenRect> &keepVisible) {
    const ScreenSize whole = {picture.width + frame.width, picture.height + frame.height};
    const ScreenPoint beside = placeBeside(main, whole.width, whole.height, screen, keepVisible);
    if (overlap({beside.x, beside.y, whole.width, whole.height}, keepVisible) == 0) {
        return {beside, picture};
    }
    const std::vector<ScreenRect> areas = clearAreas(screen, keepVisible);
    // Stays 0 when there is no clear area. It can still reach 1, as placeBeside tried just four
    // places.
    double best = 0;
    for (const ScreenRect &area : areas) {
        // The frame does not scale, so it is taken off first: an area of 500 x 700 with a frame of
        // 10 x 40 leaves 490 x 660, and a picture of 980 x 660 gets 0.5.
        best = std::max(best,
                        scaleFor({area.width - frame.width, area.height - frame.height}, picture));
    }
    if (best < smallestScale) {
        // No clear room: the smallest scale, where it covers least of what is to stay in sight.
        const ScreenSize client = {int(std::ceil(picture.width * smallestScale - 1e-9)),
                                   int(std::ceil(picture.height * smallestScale - 1e-9))};
        return {leastCovering(main, {client.width + frame.width, client.height + frame.height},
                              screen, keepVisible),
                client};
    }
    const ScreenSize client = scaled(picture, best);
    const int width = client.width + frame.width, height = client.height + frame.height;
    // `beside` only fills the field until a corner is chosen below; the area that gave `best` has
    // room, as scaled() rounds down.
    ScaledPlacement placement = {beside, client};
    long leastCovered = -1;
    for (const ScreenRect &area : areas) {
        if (area.width < width || area.height < height) {
            continue;
        }
        const int right = area.x + area.width - width, bottom = area.y + area.height - height;
        // The corners are enough: along each axis the overlap with `main` is least at one end of
        // the window's range.
        for (const ScreenPoint at : {ScreenPoint{area.x, area.y}, ScreenPoint{right, area.y},
                                     ScreenPoint{area.x, bottom}, ScreenPoint{right, bottom}}) {
            const long covered = overlap({at.x, at.y, width, height}, main);
            if (leastCovered < 0 || covered < leastCovered) {
                leastCovered = covered;
                placement.at = at;
            }
        }
    }
    return placement;
}

PictureFit fitPicture(ScreenSize client, ScreenSize picture) {
    const double scale = scaleFor(client, picture);
    // A client of 1000 x 500 and a picture of 800 x 1000 give scale 0.5, size 400 x 500 and area
    // {300, 0, 400, 500}. The min keeps rounding inside the client.
    const ScreenSize size = {std::min(client.width, int(std::lround(picture.width * scale))),
                             std::min(client.height, int(std::lround(picture.height * scale)))};
    return {scale,
            {(client.width - size.width) / 2, (client.height - size.height) / 2, size.width,
             size.height}};
}

std::optional<ScreenRect> placeOnScreens(const ScreenRect &stored,
                                         const std::vector<ScreenRect> &screens) {
    constexpr int leastShown = 50; // pixels of the window that must lie on a screen, each way
    const ScreenRect *best = nullptr;
    long bestShown = 0;
    for (const ScreenRect &screen : screens) {
        const int width = std::min(stored.x + stored.width, screen.x + screen.width) -
                          std::max(stored.x, screen.x);
        const int height = std::min(stored.y + stored.height, screen.y + screen.height) -
                           std::max(stored.y, screen.y);
        // With two screens 1920 wide side by side, a window at 1800 and 400 wide shows 120 on the
        // first and 280 on the second, which wins. Negative sides fail the limit before they can
        // multiply to a positive area.
        if (width >= leastShown && height >= leastShown && long(width) * height > bestShown) {
            best = &screen;
            bestShown = long(width) * height;
        }
    }
    if (best == nullptr || stored.width <= 0 || stored.height <= 0) {
        return std::nullopt;
    }
    ScreenRect placed = stored;
    // Size before position, as ontoScreen needs the shrunk size: a width of 1920 on a screen of
    // 1280 becomes 1280 and starts at the screen's left edge.
    placed.width = std::min(stored.width, best->width);
    placed.height = std::min(stored.height, best->height);
    placed.x = ontoScreen(stored.x, placed.width, best->x, best->width);
    placed.y = ontoScreen(stored.y, placed.height, best->y, best->height);
    return placed;
}
