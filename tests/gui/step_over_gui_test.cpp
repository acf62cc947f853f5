// Step over and step out of a CALL from the main window on the built-in board, with Ctrl+F10
// pressed for real, the stack view on the way, the instruction reference, the greyed step
// back's reason, and the menus' mnemonics and keys: no two alike.
#include "debugger/windows/instruction_window.h"
#include "debugger/windows/stack_window.h"
#include "present/instruction_help.h"
#include "tests/gui/gui_support.h"

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <set>

namespace {

using namespace std::chrono_literals;

// Reads the record afresh on each call, so it also works inside a pumpEvents condition. The int
// makes a failed comparison print a number, not a character.
int pc(DebuggerWindow &w) {
    return w->stateRecord()[record_byte::PC];
}

// Copies the list's text row by row, from the top down and in column order, so a single comparison
// checks the contents, the order and the number of rows.
std::vector<std::vector<std::string>> listRows(wxListCtrl *list) {
    std::vector<std::vector<std::string>> rows;
    for (long i = 0; i < list->GetItemCount(); ++i) {
        rows.emplace_back();
        for (int c = 0; c < list->GetColumnCount(); ++c) {
            rows.back().push_back(utf8(list->GetItemText(i, c)));
        }
    }
    return rows;
}

// The registers lie side by side in the record from R0, so n is a plain offset. It is not range
// checked: keep it within 0 to 7.
int reg(DebuggerWindow &w, int n) {
    return w->stateRecord()[record_byte::R0 + n];
}

TEST(StepOverWindow, CallsAreSteppedOverAndOutOf) {
    DebuggerWindow w(BoardLink::builtinDevice);
    choose(w->asmPicker(), EXAMPLES_DIR "/subroutine.asm");
    pumpEvents(20ms);
    w->click(w->connectButton());
    w->click(w->startButton());
    takeMessages(); // the assembler's
    // Anything but a CALL is one instruction.
    w->command(stepOverId);
    // Step over and step out may still be running when command() returns, so the PC is read only
    // once running() is false. Single steps below need no such wait.
    pumpEvents(5s, [&] { return !w->running(); });
    EXPECT_EQ(pc(w), 1);
    for (int i = 1; i < 6; ++i) {
        w->command(stepInstructionId);
    }
    // Everything below counts on this address: CALL sum at $06 pushes $07, the address it returns
    // to.
    ASSERT_EQ(pc(w), 6);           // CALL sum, which calls fetch twice
    w->command(stepInstructionId); // into sum
    w->command(stepInstructionId); // LDI
    w->command(stepInstructionId); // into fetch
    w->command(stackId);
    ASSERT_TRUE(w->stackWindow()->IsShown());
    // Innermost call first. The stack grows down from $FF: $07 went in first, then $0E at $FE. sum
    // starts at $0C, with its LDI there and CALL fetch at $0D, so the return address $0E reads
    // SUM+2.
    const std::vector<std::vector<std::string>> stack = {{"$FE", "$0E", "SUM+2"},
                                                         {"$FF", "$07", ""}};
    EXPECT_EQ(listRows(w->stackWindow()->list()), stack);

    w->command(stepOutId);
    pumpEvents(5s, [&] { return !w->running(); });
    EXPECT_EQ(pc(w), 0x0E);
    // Only the outer call's row is left, the one returning to $07.
    EXPECT_EQ(listRows(w->stackWindow()->list()), decltype(stack){stack[1]});
    // From $0E, sum has yet to call fetch a second time. The return from that inner call must not
    // end the step: only sum's own return to $07 does.
    w->command(stepOutId);
    pumpEvents(5s, [&] { return !w->running(); });
    EXPECT_EQ(pc(w), 7);
    EXPECT_EQ(reg(w, 3), 0x1E);
    // An empty stack has SP at 0, so the first push wraps round to $FF.
    EXPECT_EQ(w->stateRecord()[record_byte::SP], 0x00) << "back from both levels";
    EXPECT_EQ(w->stackWindow()->list()->GetItemCount(), 0);
    EXPECT_EQ(utf8(w.window().GetStatusBar()->GetStatusText(0)), "Paso terminado en $07");

    w->command(stepInstructionId); // STS
    w->command(stepInstructionId); // MOV
    ASSERT_EQ(pc(w), 9);           // CALL half
    // The simulated key goes to whichever window has the focus, so the window is raised, the
    // listing focused and the events handled before it is sent.
    w.window().Raise();
    w->listingGrid()->SetFocus();
    pumpEvents(100ms);
    wxUIActionSimulator keys;
    keys.Char(WXK_F10, wxMOD_CONTROL);
    // The key arrives through the event queue, so at first the machine is still idle at $09.
    // Waiting for !running() alone could end before the step begins; the PC has to be reached as
    // well.
    pumpEvents(5s, [&] { return pc(w) == 10 && !w->running(); });
    EXPECT_EQ(pc(w), 10);
    // half turns the $1E in R3 into $0F: 30 / 2 = 15.
    EXPECT_EQ(reg(w, 1), 0x0F);
    // A continue after a step ends short of its goal is a plain one: it runs to STOP.
    w->command(continueId);
    pumpEvents(5s, [&] { return !w->running(); });
    EXPECT_EQ(pc(w), 12); // past STOP
    // The assembler's messages were taken earlier, so any left here came from stepping or running.
    EXPECT_EQ(takeMessages(), std::vector<recorded_message>{});
}

TEST(StepOverWindow, MenusHaveMnemonicsAndKeysNoTwoAlike) {
    DebuggerWindow w(BoardLink::builtinDevice);
    wxMenuBar *bar = w.window().GetMenuBar();
    std::set<wxUniChar> letters;
    for (std::size_t i = 0; i < bar->GetMenuCount(); ++i) {
        const wxString title = bar->GetMenuLabel(i);
        const int amp = title.Find('&');
        ASSERT_NE(amp, wxNOT_FOUND) << title;
        // The letter after the & is the mnemonic, so "&Archivo" gives A. Upper case makes a and A
        // clash, and insert() reports a repeat through second.
        EXPECT_TRUE(letters.insert(wxToupper(title[amp + 1])).second) << title;
    }
    EXPECT_EQ(utf8(bar->GetMenuLabel(0)), "&Archivo");
    // Modifiers and key together make a shortcut, so F10 and Ctrl+F10 count as different.
    std::set<std::pair<int, int>> keys;
    for (const Shortcut &s : windowShortcuts()) {
        EXPECT_TRUE(keys.insert({s.flags, s.key}).second) << "a key of command " << s.command;
        // Alt and a letter are the menus'.
        EXPECT_FALSE(s.flags == wxACCEL_ALT && letters.count(wxToupper(s.key)) > 0);
    }
    const struct {
        int id;
        const char *label;
    } entries[] = {
        {stepOverId, "Paso por encima\tCtrl+F10"},
        {stepOutId, "Salir de la subrutina\tCtrl+F11"},
        {quitId, "Salir\tCtrl+Q"},
    };
    for (const auto &entry : entries) {
        wxMenuItem *item = bar->FindItem(entry.id);
        ASSERT_NE(item, nullptr) << entry.label;
        // GetItemLabel() keeps the tab and the key after it, so this checks the shortcut shown as
        // well as the wording.
        EXPECT_EQ(utf8(item->GetItemLabel()), entry.label);
    }
}

TEST(StepOverWindow, TheInstructionReferenceHasARowPerKeyword) {
    DebuggerWindow w(BoardLink::builtinDevice);
    w->command(instructionSetId);
    ASSERT_NE(w->instructionWindow(), nullptr);
    ASSERT_TRUE(w->instructionWindow()->IsShown());
    wxListCtrl *list = w->instructionWindow()->list();
    ASSERT_EQ(list->GetItemCount(), static_cast<int>(mnemonic_count));
    // The row is looked up by its text, so the test does not depend on the order of the list; -1
    // means not found.
    long call = -1;
    for (long i = 0; i < list->GetItemCount(); ++i) {
        EXPECT_FALSE(list->GetItemText(i, 1).empty()) << i;
        if (list->GetItemText(i, 0) == "CALL k") {
            call = i;
        }
    }
    ASSERT_GE(call, 0);
    EXPECT_EQ(utf8(list->GetItemText(call, 1)), encoding_pattern(*find_mnemonic("CALL")));
    // The details are read after this call, since they describe the row being shown.
    w->instructionWindow()->showRow(call);
    const std::string details = utf8(w->instructionWindow()->details()->GetValue());
    EXPECT_NE(details.find("1. FETCH: "), std::string::npos) << details;
    // The expected cycles come from the same function as the reference's data, so a change to the
    // timing needs no edit here.
    EXPECT_NE(details.find("Ciclos: " + cycle_text(*find_mnemonic("CALL"))), std::string::npos);
    EXPECT_EQ(details.find('`'), std::string::npos) << "plain text, not Markdown";
    EXPECT_NE(w.window().GetMenuBar()->FindItem(aboutId), nullptr);
}

TEST(StepOverWindow, AGreyedStepBackSaysWhyInItsTooltip) {
    DebuggerWindow w(BoardLink::builtinDevice);
    // Runs the update handlers now, for the children too, instead of waiting for idle time; the
    // button's state and the menu's help are read afterwards.
    w.window().UpdateWindowUI(wxUPDATE_UI_RECURSE);
    pumpEvents(20ms);
    wxButton *back = w->runBar().backInstructionButton;
    ASSERT_FALSE(back->IsEnabled());
    const std::string why =
        utf8(w.window().GetMenuBar()->FindItem(stepBackInstructionId)->GetHelp());
    // With an empty reason, the tooltip check below could pass on the bare command name.
    ASSERT_FALSE(why.empty());
    EXPECT_EQ(utf8(back->GetToolTipText()), "Retroceder instrucción: " + why);
    // Its menu cannot highlight it: opening the menu says why.
    wxMenuBar *bar = w.window().GetMenuBar();
    const int run = bar->FindMenu(wxString::FromUTF8("Ejecución"));
    ASSERT_NE(run, wxNOT_FOUND);
    // Called directly with the menu, so no popup has to be opened; the reason lands in the first
    // field of the status bar.
    w->sayWhyGreyed(bar->GetMenu(run));
    EXPECT_EQ(utf8(w.window().GetStatusBar()->GetStatusText(0)), "Retroceder instrucción: " + why);
}

} // namespace
