/*
 * Shows the program's modal dialogs, or lets a replacement answer for them. Each asking function
 * first looks in one shared DialogPresenter for its callback and opens the real dialog only when
 * that callback is empty. A presenter may therefore fill in some callbacks and leave the others
 * real.
 */
#include "debugger/app/dialogs.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace {
// Created on first use and returned by reference, so that setDialogPresenter() can assign to the
// same object the dialogs read.
DialogPresenter &presenter() {
    static DialogPresenter current;
    return current;
}

void showMessageBox(const wxString &text, const wxString &caption) {
#ifdef __WXGTK__
    // The toolkit's GTK box leaves the title bar empty when given its own default caption.
    if (caption == wxMessageBoxCaptionStr) {
        // The text goes in as an argument of "%s", so a percent sign in it is not taken as a
        // format.
        GtkWidget *box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO,
                                                GTK_BUTTONS_OK, "%s", text.utf8_str().data());
        gtk_window_set_title(GTK_WINDOW(box), caption.utf8_str());
        gtk_dialog_run(GTK_DIALOG(box));
        // gtk_dialog_run() only waits for the answer; the box stays until it is destroyed here.
        gtk_widget_destroy(box);
        return;
    }
#endif
    wxMessageBox(text, caption, wxOK);
}

} // namespace

void showMessage(const wxString &text, const wxString &caption) {
    if (presenter().message) {
        presenter().message(text, caption);
        return;
    }
    showMessageBox(text, caption);
}

void showMessage(const wxString &text) {
    showMessage(text, "Mensaje");
}

bool askYesNo(const wxString &text, const wxString &caption) {
    if (presenter().question) {
        return presenter().question(text, caption);
    }
    return wxMessageBox(text, caption, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) == wxYES;
}

// A presenter receives neither button label, only whether cancelling is possible.
Answer askChoice(const wxString &text, const wxString &caption, const wxString &first,
                 const wxString &second, bool canCancel) {
    if (presenter().choice) {
        return presenter().choice(text, caption, canCancel);
    }
    wxMessageDialog box(nullptr, text, caption,
                        wxYES_NO | (canCancel ? wxCANCEL : 0) | wxYES_DEFAULT | wxICON_QUESTION);
    if (canCancel) {
        box.SetYesNoCancelLabels(first, second, wxString::FromUTF8("Cancelar"));
    } else {
        box.SetYesNoLabels(first, second);
    }
    // The identifiers stay those of yes and no, whatever labels the buttons carry.
    switch (box.ShowModal()) {
    case wxID_YES:
        return Answer::first;
    case wxID_NO:
        return Answer::second;
    // Without a cancel button the caller must never receive Answer::cancel, so closing the box
    // counts as the second answer.
    default:
        return canCancel ? Answer::cancel : Answer::second;
    }
}

std::optional<wxString> askSavePath(wxWindow *parent, const wxString &message,
                                    const wxString &wildcard, const wxString &folder) {
    if (presenter().savePath) {
        return presenter().savePath(parent, message, wildcard, folder);
    }
    wxFileDialog dialog(parent, message, folder, wxEmptyString, wildcard,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() == wxID_CANCEL) {
        return std::nullopt;
    }
    return dialog.GetPath();
}

// `name` only preselects a file in the real dialog; a presenter is not given it.
std::optional<wxString> askOpenPath(wxWindow *parent, const wxString &message,
                                    const wxString &wildcard, const wxString &folder,
                                    const wxString &name) {
    if (presenter().openPath) {
        return presenter().openPath(parent, message, wildcard, folder);
    }
    wxFileDialog dialog(parent, message, folder, name, wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_CANCEL) {
        return std::nullopt;
    }
    return dialog.GetPath();
}

// Replaces all callbacks at once; none of the former presenter's survive.
void setDialogPresenter(DialogPresenter replacement) {
    presenter() = std::move(replacement);
}
