#include "debugger/windows/history_window.h"

#include "debugger/app/window_text.h"
#include "debugger/windows/kept_window.h"
#include "present/history_row.h"
#include "session/board_session.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>

namespace {

struct Column {
    const char *title; // UTF-8
    int width;
};

const Column columns[] = {
    {"Nº", 70}, {"Dirección", 70}, {"Instrucción", 150}, {"Cambios (antes→después)", 420}};

} // namespace

class HistoryList : public wxListCtrl {
  public:
    HistoryList(wxWindow *parent, BoardSession &session,
                std::function<std::string(unsigned)> operandName)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(720, 360),
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL),
          session(session), operandName(std::move(operandName)) {
        for (const Column &column : columns) {
            AppendColumn(utf8(column.title), wxLIST_FORMAT_LEFT, column.width);
        }
    }

  protected:
    wxString OnGetItemText(long item, long column) const override {
        const auto index = static_cast<std::size_t>(item);
        if (index >= session.history().size()) {
            return {};
        }
        const HistoryStep step = session.history().row(index);
        const HistoryRowText text = historyRowText(step, operandName(step.pc));
        switch (column) {
        case 0:
            return wxString::FromUTF8(text.number);
        case 1:
            return wxString::FromUTF8(text.address);
        case 2:
            return wxString::FromUTF8(text.instruction);
        default:
            return wxString::FromUTF8(text.changes);
        }
    }

  private:
    BoardSession &session;
    std::function<std::string(unsigned)> operandName;
};

HistoryWindow::HistoryWindow(wxWindow *parent, BoardSession &session,
                             std::function<std::string(unsigned)> operandName)
    : wxFrame(parent, wxID_ANY, "Historial", wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      session(session), rows(new HistoryList(this, session, std::move(operandName))) {
    session.addObserver(this);
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(rows, 1, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);
    rows->Bind(wxEVT_LIST_ITEM_ACTIVATED, [&session](wxListEvent &event) {
        session.stepBackTo(static_cast<std::size_t>(event.GetIndex()));
    });
    keepWhenClosed(*this); // opened again from "Ver"
}

wxWindow *HistoryWindow::list() const {
    return rows;
}

void HistoryWindow::follow() {
    if (!IsShown()) {
        return;
    }
    // Rows gone back over, or dropped off the front, change what an index shows: all redrawn.
    const auto count = static_cast<long>(session.history().size());
    rows->SetItemCount(count);
    if (count > 0) {
        rows->EnsureVisible(count - 1);
    }
    rows->Refresh();
}
