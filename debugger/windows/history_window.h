// "Historial": the steps run since "Activar Start", newest last, with what each changed. The
// list is virtual over the session's history, so a long run costs it nothing; it follows runs
// when the main window redraws, and a double-click goes back to before that row's step.
#pragma once

#include "session/session_observer.h"

#include <wx/frame.h>

#include <functional>
#include <string>

class BoardSession;
class HistoryList;

class HistoryWindow : public wxFrame, private SessionObserver {
  public:
    // `operandName` gives the name the source wrote as the operand of the instruction at a
    // program address, or "".
    HistoryWindow(wxWindow *parent, BoardSession &session,
                  std::function<std::string(unsigned)> operandName);

    // The history as it is now: new rows shown, the newest in sight.
    void follow();
    wxWindow *list() const;

  private:
    void stateChanged() override { follow(); }

    BoardSession &session;
    HistoryList *rows;
};
