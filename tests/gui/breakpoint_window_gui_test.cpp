// "Puntos de ruptura" as a student uses it, on the built-in board with subroutine.asm (CALL sum
// at $06, sum at $0C calls fetch at $12 twice, STOP at $0B): a breakpoint set in the listing
// shows in the window, a condition or a hit count decides where "Continuar" stops, a box
// disables it, a watched cell stops the run that writes it, and "Quitar todos" clears it all.
// Then the source's labels in "Historial", in the listing's tooltip and in "Ir a".
#include "debugger/views/source_editor.h"
#include "debugger/views/view_colours.h"
#include "debugger/windows/breakpoint_window.h"
#include "debugger/windows/history_window.h"
#include "tests/gui/gui_support.h"
#include "tests/support/run_process.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>

namespace {

using namespace std::chrono_literals;

int pc(DebuggerWindow &w) {
    return w->stateRecord()[record_byte::PC];
}

int reg(DebuggerWindow &w, int n) {
    return w->stateRecord()[record_byte::R0 + n];
}

std::vector<std::string> rowText(wxListCtrl *list, long item) {
    std::vector<std::string> texts;
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        texts.push_back(utf8(list->GetItemText(item, c)));
    }
    return texts;
}

void press(wxButton *button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

void select(wxListCtrl *list, long item) {
    list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    pumpEvents(20ms);
}

// From the start of the program, "Continuar" until the run ends.
void continueFromStart(DebuggerWindow &w) {
    w->command(activateStartId);
    ASSERT_EQ(pc(w), 0);
    w->command(continueId);
    pumpEvents(5s, [&] { return !w->running(); });
}

TEST(BreakpointWindow, ConditionsHitCountsBoxesWatchesAndRemovingAll) {
    DebuggerWindow w(BoardLink::builtinDevice);
    w.window().Show();
    choose(w->asmPicker(), EXAMPLES_DIR "/subroutine.asm");
    pumpEvents(20ms);
    w->click(w->connectButton());
    w->click(w->startButton());
    takeMessages(); // the assembler's

    // Set in the listing, shown in the window: one list.
    wxGrid *listing = w->listingGrid();
    wxGridEvent click(listing->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, listing, 0x12, 0);
    listing->GetEventHandler()->ProcessEvent(click);
    // Opened by its key, pressed for real.
    w.window().Raise();
    listing->SetFocus();
    pumpEvents(100ms);
    wxUIActionSimulator keys;
    keys.Char('B', wxMOD_CONTROL | wxMOD_ALT);
    BreakpointWindow *window = w->breakpointWindow();
    pumpEvents(2s, [&] { return window->IsShown(); });
    ASSERT_TRUE(window->IsShown());
    wxListCtrl *list = window->list();
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(rowText(list, 0),
              (std::vector<std::string>{"Instrucción", "$12", "27", "FETCH", "", ""}));
    EXPECT_TRUE(list->IsItemChecked(0));

    // A bad condition is refused in the parser's words; a good one is taken.
    select(list, 0);
    window->conditionField()->SetValue("R5 ==");
    press(window->applyButton());
    EXPECT_NE(utf8(window->refusal()).find("termina antes de tiempo"), std::string::npos)
        << utf8(window->refusal());
    EXPECT_EQ(w->session().breakpoints().find(0x12)->condition, "");
    window->conditionField()->SetValue("R5 == $11");
    press(window->applyButton());
    EXPECT_EQ(utf8(window->refusal()), "");
    EXPECT_EQ(rowText(list, 0)[4], "R5 == $11");
    EXPECT_EQ(labelColour(listing, 0x12), viewColours().breakpointLabel) << "still marked";
    continueFromStart(w);
    EXPECT_EQ(pc(w), 0x12);
    EXPECT_EQ(reg(w, 5), 0x11) << "the first call, with R5 = $10, went by";
    EXPECT_EQ(statusLine(w), "Punto de ruptura en $12");

    // A hit count instead: the second time.
    window->conditionField()->SetValue("");
    window->hitsField()->SetValue("dos");
    press(window->applyButton());
    EXPECT_NE(utf8(window->refusal()).find("Condición de cuenta no válida"), std::string::npos);
    EXPECT_EQ(w->session().breakpoints().find(0x12)->condition, "R5 == $11") << "nothing taken";
    window->hitsField()->SetValue("2");
    press(window->applyButton());
    EXPECT_EQ(rowText(list, 0)[4], "");
    EXPECT_EQ(rowText(list, 0)[5], "2");
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start); // "Activar Start" counts from none again
        continueFromStart(w);
        EXPECT_EQ(pc(w), 0x12);
        EXPECT_EQ(reg(w, 5), 0x11);
    }

    // Its box, clicked as a user clicks it, disables it: the run goes to STOP.
    window->Raise();
    pumpEvents(200ms);
    wxRect item;
    ASSERT_TRUE(list->GetItemRect(0, item));
    wxUIActionSimulator mouse;
    mouse.MouseMove(list->ClientToScreen(item.GetPosition() + wxPoint(10, item.height / 2)));
    mouse.MouseClick();
    pumpEvents(2s, [&] { return !list->IsItemChecked(0); });
    ASSERT_FALSE(list->IsItemChecked(0));
    EXPECT_FALSE(w->session().breakpoints().find(0x12)->enabled);
    // Greyed where it shows: the listing's row label and the source's margin (line 27).
    EXPECT_EQ(labelColour(listing, 0x12), viewColours().disabledBreakpointLabel);
    EXPECT_NE(w->sourceView()->MarkerGet(26) & (1 << SourceEditor::disabledBreakpointMarker), 0);
    EXPECT_EQ(w->sourceView()->MarkerGet(26) & (1 << SourceEditor::breakpointMarker), 0);
    continueFromStart(w);
    EXPECT_EQ(statusLine(w), "Programa terminado (STOP)");

    // A breakpoint by label, and a watched cell: ST (R5), R1 at $05 writes $11.
    window->placeField()->SetValue("half");
    press(window->breakButton());
    window->placeField()->SetValue("M[$11]");
    window->accessChoice()->SetSelection(0);
    press(window->watchButton());
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(rowText(list, 1),
              (std::vector<std::string>{"Instrucción", "$15", "31", "HALF", "", ""}));
    EXPECT_EQ(rowText(list, 2),
              (std::vector<std::string>{"Dato escrito", "M[$11]", "", "", "", ""}));
    EXPECT_TRUE(w->run().hasBreakpoint(0x15)) << "shown in the listing too";
    EXPECT_EQ(labelColour(listing, 0x15), viewColours().breakpointLabel);
    window->placeField()->SetValue("nada");
    press(window->breakButton());
    EXPECT_NE(utf8(window->refusal()).find("Dirección no válida"), std::string::npos);
    continueFromStart(w);
    EXPECT_EQ(pc(w), 6);
    EXPECT_EQ(statusLine(w), "Dato vigilado, detenido en $06");

    if (const char *folder = std::getenv("KYR_SCREENSHOT_DIR")) {
        // The picture of the README: the window with a condition on its first row.
        w->session().breakpoints().setEnabled(0x12, true);
        w->session().breakpoints().setHits(0x12, "");
        w->session().breakpoints().setCondition(0x12, "R5 == $11");
        w->session().breakpoints().setHits(0x15, ">=2");
        window->placeField()->SetValue("");
        select(list, 0);
        window->Raise();
        pumpEvents(500ms);
        const wxRect area = window->GetScreenRect();
        wxBitmap picture(area.width, area.height, 24);
        wxMemoryDC memory(picture);
        wxScreenDC screen;
        memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
        memory.SelectObject(wxNullBitmap);
        EXPECT_TRUE(
            picture.SaveFile(wxString(folder) + "/puntos-de-ruptura.png", wxBITMAP_TYPE_PNG));
    }

    // "Quitar todos": the window, the listing and the run's marks empty.
    press(window->removeAllButton());
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_TRUE(w->session().breakpoints().watches().empty());
    EXPECT_TRUE(w->run().breakpoints().empty());
    EXPECT_NE(labelColour(listing, 0x15), viewColours().breakpointLabel);
    continueFromStart(w);
    EXPECT_EQ(statusLine(w), "Programa terminado (STOP)");
    EXPECT_EQ(takeMessages(), std::vector<recorded_message>{});
    window->Hide();
    w.window().Hide();
}

TEST(BreakpointWindow, LabelsInTheHistoryTheListingsTooltipAndGoTo) {
    temp_dir dir;
    write_file(dir.file("cuenta.asm"), ".EQU CELDA = $90\n"
                                       "        LDI R1, 2\n"
                                       "bucle:  SUBI R1, 1\n"
                                       "        BREQ fin\n"
                                       "        JMP bucle\n"
                                       "fin:    STS CELDA, R1\n"
                                       "        STOP\n");
    DebuggerWindow w(BoardLink::builtinDevice);
    w.window().Show();
    choose(w->asmPicker(), dir.file("cuenta.asm"));
    pumpEvents(20ms);
    w->click(w->connectButton());
    w->click(w->startButton());
    takeMessages();
    for (int i = 0; i < 3; ++i) {
        w->command(stepInstructionId); // LDI, SUBI, BREQ (not taken)
    }
    // The listing keeps kyrdis's text; the history names the operand as the source did.
    wxGrid *listing = w->listingGrid();
    EXPECT_EQ(utf8(listing->GetCellValue(2, 0)), "BREQ $04");
    w->command(historyId);
    auto *history = static_cast<wxListCtrl *>(w->historyWindow()->list());
    ASSERT_EQ(history->GetItemCount(), 3);
    EXPECT_EQ(utf8(history->GetItemText(2, 2)), "BREQ FIN");
    EXPECT_EQ(utf8(history->GetItemText(0, 2)), "LDI R1, $02") << "a number stays a number";

    // The tooltip of a listing row, under the pointer.
    const auto tipAt = [&](int row) {
        wxWindow *cells = listing->GetGridWindow();
        const wxRect rect = listing->CellToRect(row, 0);
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(listing->CalcScrolledPosition(rect.GetPosition()) + wxPoint(5, 3));
        motion.SetEventObject(cells);
        cells->GetEventHandler()->ProcessEvent(motion);
        return utf8(cells->GetToolTipText());
    };
    EXPECT_EQ(tipAt(2), "BREQ FIN (línea 4)");
    EXPECT_EQ(tipAt(1), "BUCLE: SUBI R1, $01 (línea 3)");
    EXPECT_EQ(tipAt(4), "FIN: STS CELDA, R1 (línea 6)");
    EXPECT_EQ(tipAt(7), "") << "past the program";

    // "Ir a": an instruction's label shows its listing row, an .EQU its data cell.
    const auto goTo = [&](const char *typed) {
        w->goToText()->SetValue(typed);
        wxCommandEvent enter(wxEVT_TEXT_ENTER, w->goToText()->GetId());
        enter.SetEventObject(w->goToText());
        w->goToText()->GetEventHandler()->ProcessEvent(enter);
        pumpEvents(30ms);
    };
    goTo("fin");
    EXPECT_TRUE(listing->IsInSelection(4, 0));
    goTo("Celda");
    EXPECT_EQ(w->dataGrid()->GetGridCursorRow(), 0x90);
    goTo("nada");
    EXPECT_NE(statusLine(w).find("ni dirección ni etiqueta"), std::string::npos) << statusLine(w);
    EXPECT_EQ(w->dataGrid()->GetGridCursorRow(), 0x90);
    goTo("$20");
    EXPECT_EQ(w->dataGrid()->GetGridCursorRow(), 0x20) << "an address is still an address";
    EXPECT_EQ(takeMessages(), std::vector<recorded_message>{});
    w.window().Hide();
}

// Saved and assembled again (Ctrl+R) with a line added above: the breakpoint moves with its
// line, and keeps its condition and its cleared box.
TEST(BreakpointWindow, ABreakpointKeepsWhatItHasWhenItsLineMoves) {
    temp_dir dir;
    const std::string path = dir.file("p.asm");
    write_file(path, "LDI R1, 1\nloop: ADDI R1, 1\nJMP loop\n");
    DebuggerWindow w(BoardLink::builtinDevice);
    choose(w->asmPicker(), path);
    takeMessages();
    w->session().toggleBreakpoint(1);
    w->session().toggleBreakpoint(2);
    BreakpointTable &table = w->session().breakpoints();
    ASSERT_EQ(table.setCondition(1, "R1 == 5"), "");
    table.setEnabled(2, false);
    SourceEditor *editor = w->sourceView();
    editor->InsertText(0, "LDI R2, 2\n");
    w->command(reassembleId);
    EXPECT_EQ(read_file(path), "LDI R2, 2\nLDI R1, 1\nloop: ADDI R1, 1\nJMP loop\n");
    ASSERT_EQ(table.breakpoints().size(), 2u);
    EXPECT_EQ(table.breakpoints()[0].row, 2);
    EXPECT_EQ(table.breakpoints()[0].condition, "R1 == 5");
    EXPECT_EQ(table.breakpoints()[1].row, 3);
    EXPECT_FALSE(table.breakpoints()[1].enabled);
    EXPECT_EQ(editor->breakpointRows(), (std::vector<int>{2, 3}));
    EXPECT_TRUE(takeMessages().empty());
}

} // namespace
