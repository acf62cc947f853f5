/*
 * Keeps secondary windows alive across closing and decides where they first appear. Bound handlers
 * do the work: closing becomes hiding, and the first show event triggers placement. A set of
 * window addresses, shared by the two placement routes, makes a stored place win over the
 * automatic one, so it must be given before the first showing. Positions are set again through
 * CallAfter, once the current event has been handled.
 */
#include "debugger/windows/kept_window.h"

#include "debugger/app/app_icon.h"
#include "debugger/windows/window_placement.h"

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/time.h>

#include <memory>
#include <set>

namespace {

// The windows that a stored place puts where they were; the others are placed when first shown.
std::set<const wxWindow *> &storedPlaces() {
    static std::set<const wxWindow *> windows;
    return windows;
}

} // namespace

void hideInsteadOfClosing(wxFrame &window, wxCloseEvent &event) {
    if (event.CanVeto()) {
        event.Veto();
        window.Hide();
        return;
    }
    event.Skip();
}

void keepWhenClosed(wxFrame &window) {
    window.SetIcon(applicationIcon());
#ifdef __WXMSW__
    // Shared by pointer because the handler outlives this call. It stays false while the parent is
    // not a frame, so a later showing can still place the window.
    auto placed = std::make_shared<bool>(false);
    window.Bind(wxEVT_SHOW, [&window, placed](wxShowEvent &event) {
        event.Skip();
        auto *main = wxDynamicCast(window.GetParent(), wxFrame);
        if (!event.IsShown() || *placed || main == nullptr) {
            return;
        }
        *placed = true;
        if (storedPlaces().count(&window) == 0) {
            placeClearOfBars(*main, window);
        }
    });
#endif
    window.Bind(wxEVT_CLOSE_WINDOW,
                [&window](wxCloseEvent &event) { hideInsteadOfClosing(window, event); });
}

void placeWhenShown(wxWindow &window, const wxRect &place) {
    storedPlaces().insert(&window);
    window.SetSize(place);
    if (window.IsShown()) {
        return;
    }
    // The window manager's own place comes as a move soon after the first showing; the window
    // goes back to its place then, once. Later moves are the user's.
    const long settling = 1500; // milliseconds
    // Holds -1 before the first showing, then the time of it in milliseconds, then -2 once the
    // place has been restored. Both negative values make the move handler return early.
    auto shownAt = std::make_shared<wxLongLong>(-1);
    window.Bind(wxEVT_SHOW, [&window, place, shownAt](wxShowEvent &event) {
        event.Skip();
        if (event.IsShown() && *shownAt == -1) {
            *shownAt = wxGetLocalTimeMillis();
            window.CallAfter([&window, place] { window.SetSize(place); });
        }
    });
    window.Bind(wxEVT_MOVE, [&window, place, shownAt, settling](wxMoveEvent &event) {
        event.Skip();
        // Shown at 10000, a move at 11500 is still corrected; one at 11501 is left alone.
        if (*shownAt < 0 || wxGetLocalTimeMillis() - *shownAt > settling) {
            return;
        }
        if (window.GetPosition() != place.GetPosition()) {
            *shownAt = -2; // once
            window.CallAfter([&window, place] { window.SetSize(place); });
        }
    });
}

void placeClearOfBars(wxFrame &main, wxFrame &window) {
    const auto rect = [](const wxRect &r) { return ScreenRect{r.x, r.y, r.width, r.height}; };
    const int display = wxDisplay::GetFromWindow(&main);
    const wxRect screen =
        wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    const wxRect frame = main.GetScreenRect();
    // With a client origin 30 pixels down, the strip to keep clear is 90 high and as wide as the
    // frame.
    const wxRect bars(frame.GetTopLeft(), wxSize(frame.width, main.GetClientAreaOrigin().y + 60));
    const wxSize size = window.GetSize();
    const ScreenPoint at = placeBeside(rect(frame), size.x, size.y, rect(screen), {rect(bars)});
    window.Move(at.x, at.y);
    window.CallAfter([&window, at] { window.Move(at.x, at.y); });
}
