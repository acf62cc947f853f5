/*
 * Shows log lines in a frame that holds nothing but a report-style list, and puts each new one
 * above the rest.
 */
#include "debugger/windows/consola_log.h"
#include "debugger/windows/kept_window.h"

#include <wx/sizer.h>

consolaLog::consolaLog(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &pos,
                       const wxSize &size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
    auto *sizer = new wxFlexGridSizer(2, 2, 0, 0);
    sizer->SetFlexibleDirection(wxBOTH);
    sizer->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    lineList = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(480, 195), wxLC_REPORT);
    sizer->Add(lineList, 0, wxALL, 5);
    SetSizer(sizer);
    Layout();
    Centre(wxBOTH);
    Bind(wxEVT_CLOSE_WINDOW, &consolaLog::OnCloseLog, this);
}

consolaLog::~consolaLog() {
    // Unbind finds the handler only by the same event type, method and object as the Bind in the
    // constructor.
    Unbind(wxEVT_CLOSE_WINDOW, &consolaLog::OnCloseLog, this);
}

void consolaLog::OnCloseLog(wxCloseEvent &event) {
    hideInsteadOfClosing(*this, event);
}

void addLogLine(wxListCtrl *list, const wxString &prefix, const wxString &message) {
    // A null list drops the line without a word.
    if (list != nullptr) {
        list->InsertItem(0, prefix + message);
    }
}
