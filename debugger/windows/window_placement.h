// Where a secondary window opens: beside the main window, on the screen, and where the screen
// is too small for that, over as little as it can of the parts of the main window that matter;
// and how a picture fits the window's client area.
#pragma once

#include <optional>
#include <vector>

struct ScreenRect {
    int x, y, width, height;
};

struct ScreenPoint {
    int x, y;
};

struct ScreenSize {
    int width, height;
};

// The top left corner for a window of `width` x `height`: right of, below, left of or above
// `main`, moved onto `screen`; of these the one that covers least of `keepVisible`, then least
// of `main`, then the first.
ScreenPoint placeBeside(const ScreenRect &main, int width, int height, const ScreenRect &screen,
                        const std::vector<ScreenRect> &keepVisible);

struct ScaledPlacement {
    ScreenPoint at;    // the frame's top left corner
    ScreenSize client; // the client area, the picture's aspect kept
};

// A window that shows `picture` in its client area, its frame `frame` larger than that area:
// whole (1:1) where `placeBeside` puts it clear of `keepVisible`; otherwise at the largest scale,
// up to 1:1 and down to `smallestScale`, at which it fits somewhere on `screen` clear of
// `keepVisible` (there covering least of `main`); otherwise at `smallestScale` where it covers
// least of `keepVisible`, then of `main`.
ScaledPlacement placeScaled(const ScreenRect &main, ScreenSize picture, ScreenSize frame,
                            double smallestScale, const ScreenRect &screen,
                            const std::vector<ScreenRect> &keepVisible);

struct PictureFit {
    double scale;    // at most 1: a picture is never enlarged
    ScreenRect area; // where it is drawn in the client area, centred
};

// The picture at the largest scale, up to 1:1, that the client area holds whole.
PictureFit fitPicture(ScreenSize client, ScreenSize picture);

// A window's stored place on the screens there are now: moved and shrunk onto the screen that
// shows most of it; nothing when no screen shows enough of it to grab (it stood on a screen
// that is gone).
std::optional<ScreenRect> placeOnScreens(const ScreenRect &stored,
                                         const std::vector<ScreenRect> &screens);
