// Every message box and the save dialog of the debugger go through here, so that tests can
// record and answer them instead of blocking on a modal window.
#pragma once

#include <wx/string.h>
#include <wx/window.h>

#include <functional>
#include <optional>

// Which button of a question with named buttons was pressed.
enum class Answer { first, second, cancel };

struct DialogPresenter {
    std::function<void(const wxString &text, const wxString &caption)> message;
    // The chosen path, or nothing when the user cancels.
    // `folder`: where the dialog opens; empty: where the toolkit chooses.
    std::function<std::optional<wxString>(wxWindow *parent, const wxString &message,
                                          const wxString &wildcard, const wxString &folder)>
        savePath;
    std::function<std::optional<wxString>(wxWindow *parent, const wxString &message,
                                          const wxString &wildcard, const wxString &folder)>
        openPath;
    // true for "yes".
    std::function<bool(const wxString &text, const wxString &caption)> question;
    // A question with named buttons; `canCancel` when it has a third one, "Cancelar".
    std::function<Answer(const wxString &text, const wxString &caption, bool canCancel)> choice;
};

// A modal box with only an OK button and no parent window.
void showMessage(const wxString &text, const wxString &caption);
// The caption of a box that names none: the toolkit's default, in Spanish ("Mensaje").
void showMessage(const wxString &text);
// A modal box with the buttons "yes" and "no", "no" as default; true for "yes".
bool askYesNo(const wxString &text, const wxString &caption);
// A modal box whose buttons say what they do: `first` (the default) and `second`, and
// "Cancelar" when `canCancel`; closing it is "Cancelar", or `second` without one.
Answer askChoice(const wxString &text, const wxString &caption, const wxString &first,
                 const wxString &second, bool canCancel);
// A save dialog asking before it overwrites a file, opened in `folder`; no default name.
std::optional<wxString> askSavePath(wxWindow *parent, const wxString &message,
                                    const wxString &wildcard,
                                    const wxString &folder = wxEmptyString);
// An open dialog for an existing file, opened in `folder` with `name` chosen; nothing when the
// user cancels.
std::optional<wxString> askOpenPath(wxWindow *parent, const wxString &message,
                                    const wxString &wildcard,
                                    const wxString &folder = wxEmptyString,
                                    const wxString &name = wxEmptyString);
// Replaces the real dialogs (tests); an empty presenter restores them.
void setDialogPresenter(DialogPresenter presenter);
