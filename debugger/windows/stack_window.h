// "Pila": the return addresses the stack holds, the newest first, each with the source's label
// it falls under ("sum+2"). It follows the session as the history does.
#pragma once

#include "session/session_observer.h"

#include <wx/frame.h>

#include <cstdint>
#include <functional>
#include <string>

class BoardSession;
class wxListCtrl;

class StackWindow : public wxFrame, private SessionObserver {
  public:
    // `labelOf` names a program address after the source's labels, or gives "".
    StackWindow(wxWindow *parent, BoardSession &session,
                std::function<std::string(unsigned)> labelOf);

    // The stack as it is now.
    void follow();
    wxListCtrl *list() const { return rows; }

  private:
    void stateChanged() override;

    BoardSession &session;
    std::function<std::string(unsigned)> labelOf;
    wxListCtrl *rows;
    // SP when the program started: the cells from SP up to it are calls not yet returned.
    std::uint8_t startSp = 0;
};
