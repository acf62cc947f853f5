#include "debugger/windows/kept_window.h"

#include <wx/frame.h>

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
