#include "debugger/windows/kept_window.h"

#include "debugger/app/app_icon.h"

#include <wx/frame.h>

#include <wx/time.h>

#include <memory>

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
    window.Bind(wxEVT_CLOSE_WINDOW,
                [&window](wxCloseEvent &event) { hideInsteadOfClosing(window, event); });
}

void placeWhenShown(wxWindow &window, const wxRect &place) {
    window.SetSize(place);
    if (window.IsShown()) {
        return;
    }
    // The window manager's own place comes as a move soon after the first showing; the window
    // goes back to its place then, once. Later moves are the user's.
    const long settling = 1500; // milliseconds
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
        if (*shownAt < 0 || wxGetLocalTimeMillis() - *shownAt > settling) {
            return;
        }
        if (window.GetPosition() != place.GetPosition()) {
            *shownAt = -2; // once
            window.CallAfter([&window, place] { window.SetSize(place); });
        }
    });
}
