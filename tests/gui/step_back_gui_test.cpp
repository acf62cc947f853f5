// Going back from the main window on the built-in board: the commands greyed out and enabled,
// Shift+F10 from the keyboard, and the history window following a run and going back to a row.
#include "debugger/windows/history_window.h"
#include "tests/gui/gui_support.h"

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

namespace {

using namespace std::chrono_literals;

bool backEnabled(DebuggerWindow &w) {
    w.window().UpdateWindowUI(wxUPDATE_UI_RECURSE);
    const bool menu = w.window().GetMenuBar()->IsEnabled(stepBackInstructionId) &&
                      w.window().GetMenuBar()->IsEnabled(stepBackCycleId);
    EXPECT_EQ(w->runBar().backInstructionButton->IsEnabled(), menu);
    return menu;
}

TEST(StepBackWindow, ShiftF10GoesBackAndTheHistoryListsTheRun) {
    DebuggerWindow w(BoardLink::builtinDevice);
    choose(w->asmPicker(), EXAMPLES_DIR "/multiply.asm");
    pumpEvents(20ms);
    EXPECT_FALSE(backEnabled(w)); // not connected
    w->click(w->connectButton());
    w->click(w->startButton());
    takeMessages();               // the assembler's
    EXPECT_FALSE(backEnabled(w)); // nothing run yet

    w->command(stepInstructionId);
    const StateRecord afterOne = w->stateRecord();
    w->command(stepInstructionId);
    EXPECT_TRUE(backEnabled(w));
    // A real key press.
    w.window().Raise();
    w->listingGrid()->SetFocus();
    pumpEvents(100ms);
    wxUIActionSimulator keys;
    keys.Char(WXK_F10, wxMOD_SHIFT);
    pumpEvents(2s, [&] { return w->run().instructions() == 1; });
    EXPECT_EQ(w->stateRecord(), afterOne);
    EXPECT_EQ(w->run().instructions(), 1u);
    EXPECT_TRUE(w->session().changes().byteChanged(record_byte::R0 + 2)) << "LDI R2 undone";

    w->command(historyId);
    EXPECT_TRUE(w->historyWindow()->IsShown());
    w->command(continueId);
    pumpEvents(10s, [&] { return !w->running(); });
    pumpEvents(50ms);
    auto *list = static_cast<wxListCtrl *>(w->historyWindow()->list());
    ASSERT_EQ(list->GetItemCount(), 44); // the whole program, one row an instruction
    EXPECT_EQ(utf8(list->GetItemText(43, 2)), "STOP");
    EXPECT_EQ(utf8(list->GetItemText(0, 3)), "R1 00→06, AC 00→06, PC 00→01, IR 0000→F906");

    // A double-click on a row goes back to before its instruction.
    const MachineState tenth = w->session().history().at(10).before;
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    activated.SetEventObject(list);
    activated.m_itemIndex = 10;
    list->GetEventHandler()->ProcessEvent(activated);
    EXPECT_EQ(w->stateRecord(), tenth.record);
    EXPECT_EQ(w->dataImage(), tenth.data);
    EXPECT_EQ(w->run().instructions(), 10u);
    pumpEvents(50ms);
    EXPECT_EQ(list->GetItemCount(), 10);
    EXPECT_EQ(takeMessages(), std::vector<recorded_message>{});
}

} // namespace
