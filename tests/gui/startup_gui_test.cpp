/*
 * Checks the main window and its secondary windows without a board: each test builds its own
 * DebuggerWindow on the port name /dev/kyr-none and never connects. Most tests read the state
 * right after construction, such as which controls are enabled, the grid labels and colours, the
 * layout and the icons. The others send a focus event, write to the debug log or mark a row, and
 * then look at what changed. The tests share no window, so they can run in any order.
 */
#include "debugger/datapath/ventana_imagen.h"
#include "debugger/windows/history_window.h"
#include "debugger/windows/stack_window.h"
#include "debugger/windows/timing_window.h"
#include "tests/gui/gui_support.h"

#include <wx/app.h>

namespace {

// Connecting and running are greyed out at the start, while choosing a port, picking files and
// editing the data grid already work. The pickers are enabled but their text is read-only, so a
// path comes in through the file dialog rather than by typing.
TEST(StartUpWindow, DisconnectedStartState) {
    DebuggerWindow w("/dev/kyr-none");
    EXPECT_EQ(w->statusText()->GetValue(), "Desconectado");
    EXPECT_EQ(w->portText()->GetValue(), "/dev/kyr-none");
    for (wxButton *b : {w->connectButton(), w->startButton(), w->cycleButton(),
                        w->instructionButton(), w->clockButton()}) {
        EXPECT_FALSE(b->IsEnabled()) << b->GetLabel();
    }
    for (wxButton *b : {w->changePortButton(), w->datapathButton(), w->saveDataButton()}) {
        EXPECT_TRUE(b->IsEnabled()) << b->GetLabel();
    }
    EXPECT_EQ(w->clockButton()->GetLabel(), "Deshabilitar Reloj");
    for (wxTextCtrl *field : w->registerFields()) {
        EXPECT_FALSE(field->IsEnabled());
    }
    for (wxCheckBox *check : w->checks()) {
        EXPECT_FALSE(check->IsEnabled());
    }
    EXPECT_FALSE(w->listingGrid()->IsEnabled());
    EXPECT_TRUE(w->dataGrid()->IsEnabled());
    // 255 is the value while no listing row has been highlighted; FirstMarkPaintsNothing relies on
    // it as well.
    EXPECT_EQ(w->highlightedRow(), 255);
    EXPECT_FALSE(w->boardReady());
    EXPECT_FALSE(w->presenceTimer().IsRunning());
    EXPECT_FALSE(w->logWindow()->IsShown());
    for (wxFilePickerCtrl *picker : {w->binPicker(), w->asmPicker(), w->dataPicker()}) {
        EXPECT_FALSE(picker->GetTextCtrl()->IsEditable());
        EXPECT_TRUE(picker->IsEnabled());
    }
}

TEST(StartUpWindow, GridLabelsAndDeviceRowColours) {
    DebuggerWindow w("/dev/kyr-none");
    for (int r = 0; r < 256; ++r) {
        // Two upper-case hex digits, padded with zero: row 10 is $0A and row 255 is $FF.
        const wxString label = wxString::Format("$%02X", r);
        ASSERT_EQ(w->dataGrid()->GetRowLabelValue(r), label);
        ASSERT_EQ(w->listingGrid()->GetRowLabelValue(r), label);
    }
    const wxColour blue(32, 48, 255), green(32, 255, 92);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(w->dataGrid()->GetCellBackgroundColour(0x80, c), blue);
        EXPECT_EQ(w->dataGrid()->GetCellBackgroundColour(0x81, c), blue);
        EXPECT_EQ(w->dataGrid()->GetCellBackgroundColour(0x82, c), green);
        EXPECT_EQ(w->dataGrid()->GetCellBackgroundColour(0x83, c), green);
        // The coloured band ends at 0x83, so the row after it must not be green.
        EXPECT_NE(w->dataGrid()->GetCellBackgroundColour(0x84, c), green);
    }
    EXPECT_EQ(w->dataGrid()->GetColLabelValue(0), "Hex");
    EXPECT_EQ(w->dataGrid()->GetColLabelValue(1), "Dec");
    EXPECT_EQ(w->listingGrid()->GetColLabelValue(0), "Instrucciones");
}

// Compares positions with each other instead of with fixed pixels, so fonts and themes may move
// the columns as long as the fields stay aligned and in order.
TEST(StartUpWindow, RegistersAndSignalsStandInColumns) {
    DebuggerWindow w("/dev/kyr-none");
    EXPECT_EQ(w->r0Label()->GetPosition().x, w->pcLabel()->GetPosition().x);
    EXPECT_EQ(w->r7Label()->GetPosition().x, w->aluALabel()->GetPosition().x);
    EXPECT_GT(w->r0Label()->GetPosition().y, w->pcLabel()->GetPosition().y);
    EXPECT_EQ(w->rspCheck()->GetPosition().x, w->wregCheck()->GetPosition().x);
    EXPECT_EQ(w->op0Check()->GetPosition().x, w->ipcCheck()->GetPosition().x);
    EXPECT_GT(w->rspCheck()->GetPosition().y, w->wregCheck()->GetPosition().y);
}

TEST(StartUpWindow, OnlyR7IsEditable) {
    DebuggerWindow w("/dev/kyr-none");
    for (wxTextCtrl *field : w->registerFields()) {
        // Compares two booleans, so one line demands both that R7 is editable and that each other
        // field is not. Being editable is separate from being enabled: all these fields start
        // disabled.
        EXPECT_EQ(field->IsEditable(), field == w->r7Text());
    }
}

TEST(StartUpWindow, FocusLeavingTheDataGridIsConsumed) {
    DebuggerWindow w("/dev/kyr-none");
    wxFocusEvent gridFocus(wxEVT_KILL_FOCUS, w->dataGrid()->GetId());
    // ProcessEvent returns true when a handler took the event without skipping it, so the grid's
    // focus loss goes no further.
    EXPECT_TRUE(w->dataGrid()->GetEventHandler()->ProcessEvent(gridFocus));
    wxFocusEvent pickerFocus(wxEVT_KILL_FOCUS, w->binPicker()->GetId());
    w->binPicker()->GetEventHandler()->ProcessEvent(pickerFocus);
    // The picker's event must be skipped instead, which lets the default focus handling go on.
    EXPECT_TRUE(pickerFocus.GetSkipped());
}

TEST(DebugLog, WithoutDebugOnlyTheStartLine) {
    DebuggerWindow w("/dev/kyr-none");
    // With debug off the text is dropped, not kept for later: the log holds its start line alone.
    w.window().logDebug("hidden");
    EXPECT_EQ(w->logLines(), std::vector<wxString>{wxString::FromUTF8("Aplicación iniciada.")});
    EXPECT_FALSE(w->logWindow()->IsShown());
}

TEST(DebugLog, ShownWithDebugNewestFirstAndCloseHides) {
    DebuggerWindow w("/dev/kyr-none", true);
    EXPECT_TRUE(w->logWindow()->IsShown());
    EXPECT_EQ(w->logWindow()->GetTitle(), wxString::FromUTF8("Log para Debug de la aplicación"));
    w.window().logDebug(wxString::FromUTF8("Se envia posición datos."));
    // An empty text still makes a line, which consists of the prefix alone. The start line carries
    // no prefix.
    w.window().logDebug("");
    EXPECT_EQ(w->logLines(),
              (std::vector<wxString>{"Interfaz_Debug: ",
                                     wxString::FromUTF8("Interfaz_Debug: Se envia posición datos."),
                                     wxString::FromUTF8("Aplicación iniciada.")}));
    // Closing must hide the log window and not destroy it, because the lines logged afterwards
    // still go into it.
    w->logWindow()->Close();
    pumpEvents(std::chrono::milliseconds(30));
    EXPECT_FALSE(w->logWindow()->IsShown());
    w.window().logDebug("after");
    EXPECT_EQ(w->logLines().front(), "Interfaz_Debug: after");
}

TEST(StartUpWindow, SecondaryWindowsCarryTheIcon) {
    DebuggerWindow w("/dev/kyr-none");
    // The casts give the list a single element type, since the windows are of different classes.
    for (wxFrame *frame :
         {static_cast<wxFrame *>(w->logWindow()), static_cast<wxFrame *>(w->datapathWindow()),
          static_cast<wxFrame *>(w->historyWindow()), static_cast<wxFrame *>(w->stackWindow()),
          static_cast<wxFrame *>(w->timingWindow())}) {
        // Asserted first, because the next line reads the icon at index 0.
        ASSERT_EQ(frame->GetIcons().GetIconCount(), 1u);
        const wxIcon icon = frame->GetIcons().GetIconByIndex(0);
        ASSERT_TRUE(icon.IsOk());
        EXPECT_EQ(icon.GetWidth(), 272);
        EXPECT_EQ(icon.GetHeight(), 259);
    }
}

TEST(StartUpWindow, FirstMarkPaintsNothing) {
    DebuggerWindow w("/dev/kyr-none");
    const wxColour before = w->listingGrid()->GetCellBackgroundColour(0, 0);
    // Passing the start value 255 must leave the colour of row 0 and the remembered row as they
    // were.
    w.window().markCurrentRow(255);
    EXPECT_EQ(w->listingGrid()->GetCellBackgroundColour(0, 0), before);
    EXPECT_EQ(w->highlightedRow(), 255);
}

} // namespace
