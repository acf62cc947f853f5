/*
 * Lists the stack's pending return addresses in a small frame, rebuilding the rows from the
 * session's current state on a state change while the window is shown, and measuring the stack's
 * depth from an SP value noted before the first step.
 */
#include "debugger/windows/stack_window.h"

#include "debugger/app/window_text.h"
#include "debugger/windows/kept_window.h"
#include "session/board_session.h"
#include "session/call_stack.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>

StackWindow::StackWindow(wxWindow *parent, BoardSession &session,
                         std::function<std::string(unsigned)> labelOf)
    : wxFrame(parent, wxID_ANY, "Pila", wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      session(session), labelOf(std::move(labelOf)),
      rows(new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(330, 220),
                          wxLC_REPORT | wxLC_SINGLE_SEL)) {
    rows->AppendColumn("Celda", wxLIST_FORMAT_LEFT, 60);
    rows->AppendColumn(utf8("Dirección de vuelta"), wxLIST_FORMAT_LEFT, 130);
    rows->AppendColumn("Etiqueta", wxLIST_FORMAT_LEFT, 130);
    session.addObserver(this);
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(rows, 1, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);
    keepWhenClosed(*this); // opened again from "Ver"
}

void StackWindow::stateChanged() {
    // With nothing run since "Activar Start", SP is where the program's stack begins.
    if (session.history().size() == 0) {
        // Noted even while the window is hidden, so opening it in mid-run still finds the right
        // base; once the history has entries the value stays fixed.
        startSp = session.state().record[record_byte::SP];
    }
    follow();
}

void StackWindow::follow() {
    if (!IsShown()) {
        return;
    }
    const MachineState &state = session.state();
    // Counts up from SP, one cell per row: with SP at $FD the rows read $FD, $FE, and after $FF
    // the 8 bits wrap to $00.
    std::uint8_t cell = state.record[record_byte::SP];
    rows->DeleteAllItems();
    long row = 0;
    for (const std::uint8_t back : returnAddresses(state.record, state.data, startSp)) {
        rows->InsertItem(row, wxString::Format("$%02X", cell++));
        rows->SetItem(row, 1, wxString::Format("$%02X", back));
        rows->SetItem(row, 2, wxString::FromUTF8(labelOf(back)));
        ++row;
    }
}
