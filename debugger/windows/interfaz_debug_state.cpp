/*
 * Copies the session's last state record and data memory image into the form's widgets. A full
 * redraw goes through showState, which fills the data grid and register fields, moves the listing
 * highlight, sets the signal boxes and finally marks what changed. Nothing here alters the
 * session's state: the handlers only redraw or place a window. The highlighted row and the marking
 * flag are kept between calls, so that a redraw touches the listing only when the row moves.
 */
#include "interfaz_debug.h"

#include "byte_text.h"
#include "dialogs.h"
#include "micro_operation.h"
#include "source_view.h"
#include "ventana_imagen.h"
#include "window_text.h"

#include <wx/settings.h>
#include <wx/utils.h>

namespace {
wxString hexText(std::uint8_t value) {
    return "$" + formatHexByte(value);
}
} // namespace

// ---- state display

void Interfaz_Debug::enableStateViews(bool enable) {
    for (wxCheckBox *check : signalChecks()) {
        check->Enable(enable);
    }
    // Runs after the boxes are switched, because the label colour is chosen from each box's
    // enabled state.
    paintSignalLabels();
    for (wxWindow *field : std::initializer_list<wxWindow *>{
             irText, pcText, marText, mdrText, srText, spText, acText, busCText, aluAText, aluBText,
             aluOutText, r0Text, r1Text, r2Text, r3Text, r4Text, r5Text, r6Text, r7Text}) {
        field->Enable(enable);
    }
    listingGrid->Enable(enable);
}

void Interfaz_Debug::showState(bool repaintWindow) {
    // One repaint per grid instead of one per cell.
    const wxGridUpdateLocker dataLock(dataGrid), listingLock(listingGrid);
    fillDataGrid();
    fillRegisterFields();
    // The session and the window each have their own "no row" value, so one is translated into the
    // other before the comparison.
    const int row = session.markedRow() == BoardSession::noRow ? noRow : session.markedRow();
    // Marking scrolls the listing and moves its cursor; skipping it for an unchanged row leaves
    // the listing where the user scrolled it.
    if (row != highlightedRow) {
        markCurrentRow(row);
    }
    showControlSignals(repaintWindow);
    markChanges();
}

void Interfaz_Debug::fillRegisterFields() {
    const StateRecord &stateRecord = session.state().record;
    wxTextCtrl *const general[] = {r0Text, r1Text, r2Text, r3Text, r4Text, r5Text, r6Text, r7Text};
    // The general registers lie in consecutive bytes of the record, so R0 + 3 is the byte for
    // r3Text.
    for (unsigned i = 0; i < 8; ++i) {
        general[i]->SetValue(hexText(stateRecord[record_byte::R0 + i]));
    }
    aluAText->SetValue(hexText(stateRecord[record_byte::ALU_A]));
    aluBText->SetValue(hexText(stateRecord[record_byte::ALU_B]));
    busCText->SetValue(hexText(stateRecord[record_byte::BUS_C]));
    aluOutText->SetValue(hexText(stateRecord[record_byte::ALU_OUT]));
    acText->SetValue(hexText(stateRecord[record_byte::AC]));
    pcText->SetValue(hexText(stateRecord[record_byte::PC]));
    spText->SetValue(hexText(stateRecord[record_byte::SP]));
    mdrText->SetValue(hexText(stateRecord[record_byte::MDR]));
    marText->SetValue(hexText(stateRecord[record_byte::MAR]));
    srText->SetValue(hexText(stateRecord[record_byte::SR]));
    // The instruction register spans two bytes, written high byte first behind a single "$".
    irText->SetValue("$" + formatHexByte(stateRecord[record_byte::IR_HIGH]) +
                     formatHexByte(stateRecord[record_byte::IR_LOW]));
}

void Interfaz_Debug::showControlSignals(bool repaintWindow) {
    // Same order as the check boxes of the form.
    const SignalBit bits[] = {
        control_signal::Wreg, control_signal::Wmar, control_signal::IOmdr, control_signal::Wmdr,
        control_signal::Wir,  control_signal::inm,  control_signal::Ipc,   control_signal::Rpc,
        control_signal::Wpc,  control_signal::Ws,   control_signal::Wmem,  control_signal::Rmem,
        control_signal::Isp,  control_signal::Dsp,  control_signal::Csp,   control_signal::Rsp,
        control_signal::Wac,  control_signal::Rac,  control_signal::OP3,   control_signal::OP2,
        control_signal::OP1,  control_signal::OP0};
    const StateRecord &stateRecord = session.state().record;
    const auto checks = signalChecks();
    // Boxes and bits are paired by index alone: signalChecks() must keep the order of the 22
    // entries above and never return more than that.
    for (std::size_t i = 0; i < checks.size(); ++i) {
        checks[i]->SetValue(bits[i].in(stateRecord));
    }
    paintSignalLabels();
    const std::string sentence = decodeMicroOperation(stateRecord);
    // An empty sentence adds no log line, but the label below is still set, which clears the
    // previous text.
    if (!sentence.empty()) {
        logDebug(wxString::Format(utf8("Micro-Operación actual: %s"), sentence));
    }
    microInstructionLabel->SetLabel(sentence);
    datapathWindow->showSignals(stateRecord);
    datapathWindow->recolour();
    if (repaintWindow) {
        Refresh();
    }
}

void Interfaz_Debug::paintSignalLabels() {
    // A fixed colour would hide the theme's disabled look, so disabled boxes get it explicitly.
    const wxColour disabled = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    for (wxCheckBox *check : signalChecks()) {
        // Disabled is tested first, so a box that is ticked but disabled turns grey, not red.
        const wxColour &colour = !check->IsEnabled() ? disabled
                                 : check->GetValue() ? *wxRED
                                                     : *wxBLACK;
        if (check->GetForegroundColour() != colour) { // restyling is slow
            check->SetForegroundColour(colour);
        }
    }
}

void Interfaz_Debug::OnSignalClicked(wxCommandEvent &) {
    // The click has already flipped the box; setting all boxes from the record again undoes that,
    // so they only display.
    showControlSignals();
}

void Interfaz_Debug::OnDataGridKillFocus(wxFocusEvent &) {}

void Interfaz_Debug::OnShowDatapath(wxCommandEvent &) {
    // It opens where the register and bus fields stay in sight, as far as the screen allows.
    wxRect registers = irText->GetScreenRect();
    // The union grows to the smallest rectangle holding all four fields, in screen coordinates
    // like the window's own rectangle.
    for (wxWindow *field : {aluOutText, r0Text, r7Text}) {
        registers.Union(field->GetScreenRect());
    }
    datapathWindow->showBeside(GetScreenRect(), registers);
}

// ---- data memory grid and listing

void Interfaz_Debug::fillDataGrid() {
    const DataMemoryImage &dataImage = session.state().data;
    static const char *const deviceNames[] = {"SW", "BTN", "DISP", "DISP"};
    for (int r = 0; r < 256; ++r) {
        // Rows 128 to 131 ($80 to $83) show a device name in both columns instead of a value: row
        // 128 gives index 0, "SW", and row 131 gives index 3, "DISP".
        if (r >= 128 && r <= 131) {
            dataGrid->SetCellValue(r, 0, deviceNames[r - 128]);
            dataGrid->SetCellValue(r, 1, deviceNames[r - 128]);
            continue;
        }
        dataGrid->SetCellValue(r, 0, formatHexByte(dataImage[r]));
        dataGrid->SetCellValue(r, 1, wxString::Format("%i", dataImage[r]));
    }
}

void Interfaz_Debug::markCurrentRow(int row) {
    // Moving the grid cursor below raises the same cell-selection event as a user's click; while
    // this flag is set, the handler does not take the row as the user's choice for a run to the
    // cursor.
    markingRow = true;
    // The old row gets its plain colour back before its number is overwritten, so at most one row
    // stays highlighted.
    if (highlightedRow != noRow) {
        listingGrid->SetCellBackgroundColour(highlightedRow, 0, plainRowColour);
    }
    highlightedRow = row;
    // With no row to mark, the listing returns to its top and nothing is coloured.
    if (row == noRow) {
        listingGrid->MakeCellVisible(0, 0);
        listingGrid->SetGridCursor(0, 0);
    } else {
        listingGrid->MakeCellVisible(row, 0);
        listingGrid->SetGridCursor(row, 0);
        listingGrid->SetCellBackgroundColour(row, 0, currentRowColour);
    }
    listingGrid->ForceRefresh();
    sourceView->markAddress(row);
    markingRow = false;
}
