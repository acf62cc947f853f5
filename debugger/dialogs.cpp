/*
 * Each request first looks for a callback in one shared presenter and, if that callback is set,
 * hands the request to it and opens no dialog; otherwise the wxWidgets dialog is shown modally.
 * The callbacks are tested one by one, so a presenter may fill in just some of them.
 */
#include "dialogs.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

namespace {
// Built on first use, so it is ready even for a call made during static initialisation.
DialogPresenter &presenter() {
    static DialogPresenter current;
    return current;
}
} // namespace

void showMessage(const wxString &text, const wxString &caption) {
    if (presenter().message) {
        presenter().message(text, caption);
        return;
    }
    wxMessageBox(text, caption, wxOK);
}

void showMessage(const wxString &text) {
    showMessage(text, wxMessageBoxCaptionStr);
}

bool askYesNo(const wxString &text, const wxString &caption) {
    if (presenter().question) {
        return presenter().question(text, caption);
    }
    return wxMessageBox(text, caption, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) == wxYES;
}

std::optional<wxString> askSavePath(wxWindow *parent, const wxString &message,
                                    const wxString &wildcard) {
    if (presenter().savePath) {
        return presenter().savePath(parent, message, wildcard);
    }
    wxFileDialog dialog(parent, message, wxEmptyString, wxEmptyString, wildcard,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() == wxID_CANCEL) {
        return std::nullopt;
    }
    return dialog.GetPath();
}

void setDialogPresenter(DialogPresenter replacement) {
    presenter() = std::move(replacement);
}
