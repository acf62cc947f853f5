// The debug log window: a one-column list, newest line on top. Closing it only hides it.
#pragma once

#include <wx/frame.h>
#include <wx/listctrl.h>

class consolaLog : public wxFrame {
  public:
    consolaLog(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &pos,
               const wxSize &size, long style);
    ~consolaLog() override;

    wxListCtrl *lineList;

  protected:
    virtual void OnCloseLog(wxCloseEvent &event);
};

// Inserts prefix + message as the newest line (index 0) of a log list.
void addLogLine(wxListCtrl *list, const wxString &prefix, const wxString &message);
