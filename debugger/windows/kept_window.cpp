#include "debugger/windows/kept_window.h"

#include <wx/frame.h>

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
    window.Bind(wxEVT_CLOSE_WINDOW,
                [&window](wxCloseEvent &event) { hideInsteadOfClosing(window, event); });
}

void placeWhenShown(wxWindow &window, const wxRect &place) {
    window.SetSize(place);
    if (window.IsShown()) {
        return;
    }
    // Once: a later show finds the window where its user left it.
    auto pending = std::make_shared<bool>(true);
    window.Bind(wxEVT_SHOW, [&window, place, pending](wxShowEvent &event) {
        event.Skip();
        if (event.IsShown() && *pending) {
            *pending = false;
            window.CallAfter([&window, place] { window.SetSize(place); });
        }
    });
}
