// The debugger's secondary windows outlive their user's closing: hidden, to be opened again
// from their menu; the toolkit's own closing at the end goes through.
#pragma once

class wxCloseEvent;
class wxFrame;
class wxWindow;
class wxRect;

// Hides `window` when the close may be refused; else lets it close.
void hideInsteadOfClosing(wxFrame &window, wxCloseEvent &event);
// Makes every user's closing of `window` hide it, and gives it the application's icon, as every
// secondary window carries it (in the task bar and the window switcher too). On Windows its first
// showing, unless a stored place was given, puts it clear of its parent's bars: Windows would
// put it at the screen's corner, over the main window's menus and toolbar.
void keepWhenClosed(wxFrame &window);
// Puts `window` at `place` (screen coordinates, frame included) now and again as it is first
// shown: a window manager places a window it maps for the first time by its own rules, at the
// screen's corner for some, whatever place the window asked for while hidden.
void placeWhenShown(wxWindow &window, const wxRect &place);
// Moves `window` beside `main` where the screen has room, and never over its menus and toolbar;
// the place is given again once the window manager has mapped the window.
void placeClearOfBars(wxFrame &main, wxFrame &window);
