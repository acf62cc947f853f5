// Where a secondary window opens: beside the main window, on the screen, and where the screen
// is too small for that, over as little as it can of the part of the main window that matters.
#pragma once

struct ScreenRect {
    int x, y, width, height;
};

struct ScreenPoint {
    int x, y;
};

// The top left corner for a window of `width` x `height`: right of, below, left of or above
// `main`, moved onto `screen`; of these the one that covers least of `keepVisible`, then least
// of `main`, then the first.
ScreenPoint placeBeside(const ScreenRect &main, int width, int height, const ScreenRect &screen,
                        const ScreenRect &keepVisible);
