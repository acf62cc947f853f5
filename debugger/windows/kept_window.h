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
// secondary window carries it (in the task bar and the window switcher too).
void keepWhenClosed(wxFrame &window);
// Puts `window` at `place` (screen coordinates, frame included) now and again as it is first
// shown: a window manager places a window it maps for the first time by its own rules, at the
// screen's corner for some, whatever place the window asked for while hidden.
void placeWhenShown(wxWindow &window, const wxRect &place);
