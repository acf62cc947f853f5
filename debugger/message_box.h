// Every message box of the debugger goes through here, so that tests can record the messages
// instead of blocking on a modal box.
#pragma once

#include <wx/string.h>

#include <functional>

using MessagePresenter = std::function<void(const wxString &text, const wxString &caption)>;

// A modal box with only an OK button and no parent window.
void showMessage(const wxString &text, const wxString &caption);
// The toolkit's default caption ("Message").
void showMessage(const wxString &text);
// Replaces the presenter (tests); an empty one restores the real message box.
void setMessagePresenter(MessagePresenter presenter);
