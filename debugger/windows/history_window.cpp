#include "debugger/windows/history_window.h"

#include "debugger/app/window_text.h"
#include "debugger/windows/run_bar.h"
#include "present/history_row.h"
#include "session/board_session.h"
#include "session/session_texts.h"

#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/utils.h>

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
    HistoryList(wxWindow *parent, BoardSession &session)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(720, 360),
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL),
          session(session) {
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
        const HistoryRowText text = historyRowText(session.history().row(index));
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
};

HistoryWindow::HistoryWindow(wxWindow *parent, BoardSession &session)
    : wxFrame(parent, wxID_ANY, "Historial", wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      session(session), rows(new HistoryList(this, session)) {
    session.addObserver(this);
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(rows, 1, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);
    rows->Bind(wxEVT_LIST_ITEM_ACTIVATED, [&session](wxListEvent &event) {
        session.stepBackTo(static_cast<std::size_t>(event.GetIndex()));
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &event) {
        if (event.CanVeto()) {
            event.Veto();
            Hide(); // opened again from "Ver"
            return;
        }
        event.Skip();
    });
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

HistoryWindow *addStepBack(wxFrame &window, BoardSession &session) {
    const auto command = [&window](int id, std::function<void()> action) {
        const auto handler = [action](wxCommandEvent &) { action(); };
        window.Bind(wxEVT_MENU, handler, id);
        window.Bind(wxEVT_BUTTON, handler, id);
    };
    for (const auto &[id, kind] : {std::pair{stepBackInstructionId, StepKind::instruction},
                                   std::pair{stepBackCycleId, StepKind::cycle}}) {
        command(id, [&session, kind = kind] {
            wxBusyCursor busy;
            session.stepBack(kind);
        });
    }
    // A replay's progress in the status line; Esc (or Shift+F5) stops it.
    session.setReplayProgress([&window](std::uint64_t done, std::uint64_t total) {
        window.SetStatusText(
            wxString::Format(utf8("Retrocediendo: %llu de %llu pasos repetidos (Esc detiene)"),
                             static_cast<unsigned long long>(done),
                             static_cast<unsigned long long>(total)),
            0);
        window.GetMenuBar()->Enable(stopRunId, true); // its key works only while it is enabled
        wxTheApp->Yield(true);
    });
    // Greyed out where there is nothing to go back to; the menu's help line says why.
    window.Bind(
        wxEVT_UPDATE_UI,
        [&window, &session](wxUpdateUIEvent &event) {
            const SessionError refusal = session.stepBackRefusal();
            event.Enable(refusal == SessionError::none);
            if (wxMenuItem *item = window.GetMenuBar()->FindItem(event.GetId())) {
                item->SetHelp(utf8(errorText(refusal).text));
            }
        },
        stepBackInstructionId, stepBackCycleId);

    auto *history = new HistoryWindow(&window, session);
    shareShortcuts(history, &window);
    command(historyId, [history] {
        history->Show();
        history->follow();
    });
    return history;
}
