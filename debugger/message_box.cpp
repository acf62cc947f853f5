/*
 * Shows a message through the replaceable presenter, or in a modal wxMessageBox while that is
 * empty.
 */
#include "message_box.h"

#include <wx/msgdlg.h>

namespace {
MessagePresenter &presenter() {
    // Built on the first call, so it exists whenever it is used.
    static MessagePresenter current;
    return current;
}
} // namespace

void showMessage(const wxString &text, const wxString &caption) {
    if (presenter()) {
        presenter()(text, caption);
        return;
    }
    wxMessageBox(text, caption, wxOK);
}

void showMessage(const wxString &text) {
    showMessage(text, wxMessageBoxCaptionStr);
}

void setMessagePresenter(MessagePresenter replacement) {
    presenter() = std::move(replacement);
}
