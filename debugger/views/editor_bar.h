// The strip under the source that Ctrl+F and Ctrl+G open: a text to find, forwards and back
// with wrap-around, or a line to go to. It closes with Esc, and leaves the keys to the editor.
#pragma once

#include <wx/panel.h>

#include <functional>

class SourceEditor;
class wxButton;
class wxStaticText;
class wxTextCtrl;

class EditorBar : public wxPanel {
  public:
    // `say` puts a line in the window's status line.
    EditorBar(wxWindow *parent, SourceEditor *editor, std::function<void(const wxString &)> say);

    void openFind();
    void openGoToLine();
    void close();
    // From the cursor, or past the selection; true when found (and selected).
    bool findNext(bool forwards);
    // The line typed, from 1; false (and why in the status line) for none there.
    bool goToTyped();

    wxTextCtrl *field = nullptr;

  private:
    enum class Mode { find, line };
    void open(Mode mode);
    void showMode();
    // The source's box laid out again with the bar shown or hidden.
    void layOutAround();

    SourceEditor *editor;
    std::function<void(const wxString &)> say;
    Mode mode = Mode::find;
    wxStaticText *label = nullptr;
    wxButton *previous = nullptr;
    wxButton *next = nullptr;
};
