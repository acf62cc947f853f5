// "Puntos de ruptura": every breakpoint and watched data cell of the session's one list, with its
// address, source line and label; each one enabled or not by its box, and given a condition or
// a hit count. The list is the session's: a double click in the listing or the source shows here
// at once, and what is set here shows there. The window only draws the list and edits it.
#pragma once

#include "present/source_symbols.h"
#include "session/session_observer.h"

#include <wx/frame.h>

#include <functional>
#include <optional>
#include <string>

class BoardSession;
class wxButton;
class wxChoice;
class wxListCtrl;
class wxListEvent;
class wxStaticText;
class wxTextCtrl;

class BreakpointWindow : public wxFrame, private SessionObserver {
  public:
    // `symbols`: the labels and lines of the program's source, none for an image.
    BreakpointWindow(wxWindow *parent, BoardSession &session,
                     std::function<const SourceSymbols &()> symbols);

    // The list as the session holds it now.
    void follow();

    // What a test drives, as a user would.
    wxListCtrl *list() const { return rows; }
    wxTextCtrl *conditionField() const { return conditionText; }
    wxTextCtrl *hitsField() const { return hitsText; }
    wxTextCtrl *placeField() const { return placeText; }
    wxChoice *accessChoice() const { return access; }
    wxButton *applyButton() const { return apply; }
    wxButton *breakButton() const { return addBreakpoint; }
    wxButton *watchButton() const { return addWatch; }
    wxButton *removeButton() const { return remove; }
    wxButton *removeAllButton() const { return removeAll; }
    // The last refusal, in the parser's words; empty after a change that was taken.
    wxString refusal() const;

  private:
    void breakpointsChanged() override { follow(); }
    void programChanged() override;

    // The selected item: a breakpoint's row, or a watch's cell.
    struct Item {
        bool watch;
        int key;
    };
    std::optional<Item> itemAt(long index) const;
    std::optional<Item> selected() const { return current; }
    void showSelected();
    void applyTexts();
    void place(bool watch);
    void removeSelected();
    void checked(wxListEvent &event, bool on);
    // A program address or data cell as typed: "$12", "12", a label, "M[$82]".
    std::optional<unsigned> addressOf(const wxString &text, bool cell) const;
    void refuse(const wxString &why);

    BoardSession &session;
    std::function<const SourceSymbols &()> symbols;
    wxListCtrl *rows;
    wxTextCtrl *conditionText;
    wxTextCtrl *hitsText;
    wxButton *apply;
    wxButton *remove;
    wxTextCtrl *placeText;
    wxChoice *access;
    wxButton *addBreakpoint;
    wxButton *addWatch;
    wxButton *removeAll;
    wxStaticText *message;
    std::optional<Item> current; // the one chosen, kept by its key while others come and go
    bool filling = false;        // the items are being set from the list, not by the user
};
