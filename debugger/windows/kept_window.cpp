#include "debugger/windows/kept_window.h"

#include "debugger/app/app_icon.h"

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
    window.SetIcon(applicationIcon());
    window.Bind(wxEVT_CLOSE_WINDOW,
                [&window](wxCloseEvent &event) { hideInsteadOfClosing(window, event); });
}
