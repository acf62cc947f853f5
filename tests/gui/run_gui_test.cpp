// Runs, breakpoints and the shortcuts of the main window, against kyrsim.
#include "debugger/views/breakpoint_labels.h"
#include "debugger/views/source_editor.h"
#include "debugger/views/view_colours.h"
#include "tests/gui/gui_support.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_board.h"
#include "tests/support/run_process.h"

#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <fstream>

namespace {

using namespace std::chrono_literals;

// multiply.asm, row by row: 5 LDI, then the loop CP (5), BREQ (6), ADD (7), SUB (8), JMP (9),
// then STS (10) and STOP (11).
constexpr int addRow = 7, storeRow = 10;

// Members are initialised in the order they are declared, so process must stay above device: the
// device name is cut from the first line the child prints. The prefix is dropped by its length and
// not compared; for a line shorter than the prefix substr throws std::out_of_range, and the test
// ends there.
struct Sim {
    child_process process{{KYRSIM_PATH}};
    std::string device = process.read_line().substr(std::string("kyrsim: board on ").size());
};

// Binary mode writes the line ends as given. The stream is a temporary, closed at the end of the
// statement, so the text is on disk before the debugger opens the file. What the file held before
// is replaced, which the reassembling tests use to edit a source.
void writeFile(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

void chooseSource(DebuggerWindow &w, const std::string &path) {
    choose(w->asmPicker(), path);
    pumpEvents(20ms); // what the choice leaves for later
}

// Assembled, connected, started: the processor stands at FETCH of row 0.
void loadAndStart(DebuggerWindow &w, const std::string &source) {
    chooseSource(w, source);
    w->click(w->connectButton());
    // An ASSERT in a helper returns from the helper alone: the failure is recorded and the calling
    // test goes on with its next line. It also needs a function returning void.
    ASSERT_TRUE(w->boardReady());
    w->click(w->startButton());
    // Empties the recorded messages, so that a later takeMessages() tells what came after the
    // start.
    takeMessages();
}

// An endless loop, running.
void runEndlessLoop(DebuggerWindow &w, const temp_dir &dir) {
    // The jump goes to its own row, so the program counter stays at 0 however long the run lasts;
    // this is why a stop is reported at $00.
    writeFile(dir.file("loop.asm"), "loop: JMP loop\n");
    loadAndStart(w, dir.file("loop.asm"));
    w->command(continueId);
    pumpEvents(300ms);
    ASSERT_TRUE(w->running());
}

void waitForRunEnd(DebuggerWindow &w) {
    // Events must keep flowing while the test waits, and the wait ends as soon as the run does.
    // The assertion after it tells a run that ended from ten seconds that passed.
    pumpEvents(10s, [&] { return !w->running(); });
    ASSERT_FALSE(w->running());
}

// Field 0 holds the sentence on how the run goes or ended, field 1 the counts of instructions and
// cycles.
wxString status(DebuggerWindow &w, int field) {
    return w.window().GetStatusBar()->GetStatusText(field);
}

std::string field(wxTextCtrl *text) {
    return utf8(text->GetValue());
}

wxTextCtrl *r3(DebuggerWindow &w) {
    // The fields of R1, R2 and R3 stand next to each other at 12, 13 and 14.
    return w->registerFields()[14];
}

TEST(Runs, BreakpointIsHitAtItsRowEachTurn) {
    Sim sim;
    DebuggerWindow w(sim.device, false, 1000ms);
    loadAndStart(w, EXAMPLES_DIR "/multiply.asm");
    w->listingGrid()->SetGridCursor(addRow, 0);
    w->command(breakpointId);
    EXPECT_TRUE(w->run().hasBreakpoint(addRow));
    // R3 grows by 6 each turn and the run stops before the ADD, so the first stop shows 0, the
    // second 6 and the third 12 ($0C). The second and third runs start on the breakpoint's own row
    // and must get past it before they can stop there again.
    for (const char *product : {"$00", "$06", "$0C"}) {
        // A run greys this button out, so each turn starts with the focus on a control that is
        // about to be disabled.
        w->runBar().continueButton->SetFocus();
        w->click(w->runBar().continueButton);
        EXPECT_TRUE(w->running());
        EXPECT_FALSE(w->instructionButton()->IsEnabled()); // no other request meanwhile
        waitForRunEnd(w);
        // Listing rows and code addresses are the same numbers here, so the program counter can be
        // compared with the row directly.
        EXPECT_EQ(w->stateRecord()[record_byte::PC], addRow);
        EXPECT_EQ(w->highlightedRow(), addRow);
        EXPECT_EQ(field(r3(w)), product) << "the ADD has not run yet";
        EXPECT_EQ(utf8(status(w, 0)), "Punto de ruptura en $07");
        EXPECT_TRUE(w->instructionButton()->IsEnabled());
    }
    EXPECT_TRUE(takeMessages().empty());
}

TEST(Runs, RunToCursorStopsOnTheSelectedRow) {
    Sim sim;
    DebuggerWindow w(sim.device, false, 1000ms);
    loadAndStart(w, EXAMPLES_DIR "/multiply.asm");
    w->listingGrid()->SetGridCursor(storeRow, 0);
    w->click(w->runBar().cursorButton);
    waitForRunEnd(w);
    EXPECT_EQ(w->stateRecord()[record_byte::PC], storeRow);
    // The loop is over when row 10 is reached: 7 turns of 6 make 42, $2A. The product is in R3 but
    // not yet in data memory.
    EXPECT_EQ(field(r3(w)), "$2A");
    EXPECT_EQ(w->dataImage()[0x82], 0); // the STS is next
    EXPECT_EQ(utf8(status(w, 0)), "Detenido en el cursor, $0A");
}

TEST(Runs, StopEndsARunAndTheCountersAddUp) {
    Sim sim;
    DebuggerWindow w(sim.device, false, 1000ms);
    loadAndStart(w, EXAMPLES_DIR "/multiply.asm");
    w->command(continueId);
    waitForRunEnd(w);
    EXPECT_EQ(w->run().lastEnd(), RunEnd::halted);
    EXPECT_EQ(utf8(status(w, 0)), "Programa terminado (STOP)");
    EXPECT_EQ(w->dataImage()[0x82], 0x2A);
    // 5 LDI, 7 turns of 5, the last CP and BREQ, STS and STOP.
    EXPECT_EQ(w->run().instructions(), 44u);
    // The exact number of cycles is left open: 44 instructions must take more than 88. The status
    // line is then compared with the counter itself, so the two cannot drift apart.
    EXPECT_GT(w->run().cycles(), 2 * w->run().instructions());
    EXPECT_EQ(utf8(status(w, 1)),
              "Instrucciones: 44   Ciclos: " + std::to_string(w->run().cycles()));
    // Activar Start counts from zero again.
    w->click(w->startButton());
    // Both counts are unsigned, so one sum checks that the two of them are back at zero.
    EXPECT_EQ(w->run().instructions() + w->run().cycles(), 0u);
}

// How fast the stop comes is measured by bench/run_bench (the machine running the tests may be
// busy); here a real key press stops an endless loop.
TEST(Runs, EscapeStopsAnEndlessLoop) {
    Sim sim;
    temp_dir dir;
    DebuggerWindow w(sim.device, false, 1000ms);
    runEndlessLoop(w, dir);
    // More than ten instructions show that the loop is really turning, not just that the run was
    // started.
    EXPECT_GT(w->run().instructions(), 10u);
    EXPECT_FALSE(w->runBar().continueButton->IsEnabled());
    EXPECT_TRUE(w->runBar().stopButton->IsEnabled());
    // A real key press, queued by the display server while the run goes on.
    w.window().Raise();
    // A simulated key goes to whichever window has the focus, so the window is raised, the grid
    // focused and the events handled before the key is sent.
    w->listingGrid()->SetFocus();
    pumpEvents(100ms);
    wxUIActionSimulator keys;
    keys.Char(WXK_ESCAPE);
    pumpEvents(5s, [&] { return !w->running(); });
    EXPECT_EQ(w->run().lastEnd(), RunEnd::stopped);
    EXPECT_EQ(utf8(status(w, 0)), "Detenido por el usuario en $00");
    // The presence timer must be running again once a run is over, after a stop as here and after
    // a failure as in AFailedStepOrStateReadEndsTheRunWithItsMessage.
    EXPECT_TRUE(w->presenceTimer().IsRunning());
    EXPECT_TRUE(takeMessages().empty());
}

TEST(Runs, ClosingTheWindowDuringARunEndsItAndFreesThePort) {
    Sim sim;
    temp_dir dir;
    {
        // The inner block destroys the window while the loop still runs. The simulator is declared
        // outside it and lives on, so the same device can be opened again below.
        DebuggerWindow w(sim.device, false, 1000ms);
        runEndlessLoop(w, dir);
    } // the window goes with its run under way
    BoardLink other(sim.device);
    // Keeps whatever checkBoard() prints out of the test's own output; the captured text is
    // dropped.
    testing::internal::CaptureStdout();
    EXPECT_EQ(other.checkBoard(), 0);
    testing::internal::GetCapturedStdout();
}

TEST(Runs, AnimatedRunsShowEveryStep) {
    Sim sim;
    temp_dir dir;
    writeFile(dir.file("five.asm"), "LDI R1, 1\nLDI R2, 2\nLDI R3, 3\nLDI R4, 4\nSTOP\n");
    // A speed of 50 draws each step; a speed of 0 draws less often than once a step. A new window
    // for each speed starts with fresh counts and a fresh log.
    for (const int speed : {50, 0}) {
        DebuggerWindow w(sim.device, true, 1000ms);
        loadAndStart(w, dir.file("five.asm"));
        const auto choice = std::find(runSpeeds.begin(), runSpeeds.end(), speed);
        w->runBar().speedChoice->SetSelection(static_cast<int>(choice - runSpeeds.begin()));
        // SetSelection() changes the choice without sending an event, so the event a user's pick
        // would cause is built by hand and given to the control's handler.
        wxCommandEvent chosen(wxEVT_CHOICE, w->runBar().speedChoice->GetId());
        chosen.SetInt(w->runBar().speedChoice->GetSelection());
        w->runBar().speedChoice->GetEventHandler()->ProcessEvent(chosen);
        ASSERT_EQ(w->run().speed(), speed);
        const std::size_t before = w->logLines().size();
        w->command(continueId);
        waitForRunEnd(w);
        // One sentence line per redraw; the last one, in WAIT, has no sentence.
        const std::size_t redraws = w->logLines().size() - before;
        if (speed > 0) {
            // Five steps are drawn, and the STOP leaves the processor in WAIT, which logs no
            // sentence: 5 - 1 = 4 lines.
            EXPECT_EQ(redraws, 4u) << "every FETCH of the five steps but the STOP's WAIT";
        } else {
            EXPECT_LT(redraws, 4u);
        }
    }
}

TEST(Runs, AFailedStepOrStateReadEndsTheRunWithItsMessage) {
    // Each case names the command left unanswered and the message it must lead to: 17 is sent for
    // a step, 1 for the state read that follows it.
    const struct {
        std::uint8_t silentCommand;
        const char *message;
    } cases[] = {
        {17, "Imposible dejecutar una instrucción,\r\n¿Está conectado?"},
        {1, "Error obteniendo datos del KYR, datos no actualizados."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        FakeBoard board;
        board.answerEverything(bytes(288, 0));
        DebuggerWindow w(board.device());
        // The program is handed straight to the session, so neither a source file nor the
        // assembler is needed.
        w->session().setProgram(CodeMemoryImage{}, "zeros.bin");
        w->click(w->connectButton());
        ASSERT_TRUE(w->boardReady());
        w->click(w->startButton()); // the run itself meets the silence
        takeMessages();
        // The silence is set after connecting and starting, which need their answers; set earlier,
        // it would make those fail instead of the run.
        board.script(c.silentCommand, {}); // silence
        w->command(continueId);
        waitForRunEnd(w);
        EXPECT_EQ(w->run().lastEnd(), RunEnd::failed);
        // The whole list is compared, so a second message box for the same failure would fail the
        // test too.
        EXPECT_EQ(takeMessages(), (std::vector<recorded_message>{{"Error", c.message}}));
        EXPECT_TRUE(w->instructionButton()->IsEnabled());
        EXPECT_TRUE(w->presenceTimer().IsRunning());
    }
}

// A board that falls silent would hold the run's end back until the link gives up: the window
// says that the stop was taken, and the stop cuts the waiting request short.
TEST(Runs, AStopDuringASilentRequestIsShownUntilTheRequestEnds) {
    FakeBoard board;
    board.answerEverything(bytes(288, 0));
    DebuggerWindow w(board.device(), false, 1000ms);
    w->session().setProgram(CodeMemoryImage{}, "zeros.bin");
    w->click(w->connectButton());
    ASSERT_TRUE(w->boardReady());
    w->click(w->startButton());
    takeMessages();
    board.script(1, {}); // the state read after the first step gets no answer
    w->command(continueId);
    // Gives the first step time to be answered and the run time to get stuck in the state read, so
    // that the stop comes in the middle of a request.
    pumpEvents(200ms);
    w->command(stopRunId);
    // The stop is taken but the run is not over: it still counts as running until the request
    // returns.
    EXPECT_TRUE(w->running());
    EXPECT_EQ(utf8(status(w, 0)), "Deteniendo...");
    const auto stopped = std::chrono::steady_clock::now();
    waitForRunEnd(w);
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 900ms) << "not the link's time-out";
    // The request that was cut short counts as a failed state read, so the run ends as failed and
    // not as stopped, with the usual message, although the user asked for the end.
    EXPECT_EQ(w->run().lastEnd(), RunEnd::failed);
    EXPECT_EQ(takeMessages(),
              (std::vector<recorded_message>{
                  {"Error", "Error obteniendo datos del KYR, datos no actualizados."}}));
}

TEST(Breakpoints, RedLabelBesideTheCurrentRowColourKeptForTheSameProgram) {
    Sim sim;
    temp_dir dir;
    writeFile(dir.file("other.asm"), "STOP\n");
    DebuggerWindow w(sim.device, false, 1000ms);
    loadAndStart(w, EXAMPLES_DIR "/multiply.asm");
    w->command(stepInstructionId); // F10: row 1 is current
    ASSERT_EQ(w->highlightedRow(), 1);
    // The double-click is made by hand for row 1, column 0, and sent to the grid's handler; it
    // sets the breakpoint as the menu command would.
    wxGridEvent doubleClick(w->listingGrid()->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK,
                            w->listingGrid(), 1, 0);
    w->listingGrid()->GetEventHandler()->ProcessEvent(doubleClick);
    EXPECT_TRUE(w->run().hasBreakpoint(1));
    EXPECT_EQ(labelColour(w->listingGrid(), 1), viewColours().breakpointLabel);
    EXPECT_NE(labelColour(w->listingGrid(), 2), viewColours().breakpointLabel);
    // The breakpoint colours the row's label and leaves its cells alone, so the current row's
    // colour stays visible beside it.
    EXPECT_EQ(w->listingGrid()->GetCellBackgroundColour(1, 0), wxColour(255, 197, 0));

    chooseSource(w, EXAMPLES_DIR "/multiply.asm"); // the same program again
    EXPECT_TRUE(w->run().hasBreakpoint(1));
    // A different program drops the breakpoints, since their rows would point at other
    // instructions, and the label goes back to its plain colour.
    chooseSource(w, dir.file("other.asm"));
    EXPECT_TRUE(w->run().breakpoints().empty());
    EXPECT_NE(labelColour(w->listingGrid(), 1), viewColours().breakpointLabel);
}

// One rule per command: its menu entry and its buttons, on the toolbar or the form, are enabled
// alike whatever the session does; a key that comes while its command is greyed out does nothing.
TEST(Commands, MenuEntriesAndButtonsAgreeInEveryMode) {
    Sim sim;
    temp_dir dir;
    writeFile(dir.file("loop.asm"), "loop: JMP loop\n");
    DebuggerWindow w(sim.device, false, 1000ms);
    const struct {
        CommandId id;
        wxWindow *button;
    } buttons[] = {
        {connectId, w->connectButton()},
        {activateStartId, w->startButton()},
        {stepCycleId, w->cycleButton()},
        {stepInstructionId, w->instructionButton()},
        {continueId, w->runBar().continueButton},
        {runToCursorId, w->runBar().cursorButton},
        {stopRunId, w->runBar().stopButton},
        {stepBackInstructionId, w->runBar().backInstructionButton},
        {stepBackCycleId, w->runBar().backCycleButton},
    };
    wxMenuBar *menus = w.window().GetMenuBar();
    // Agreement alone would also hold if a menu entry and its button were wrong together, so the
    // single-cycle step is checked against the expected value as well.
    const auto agree = [&](const char *mode, bool steps) {
        SCOPED_TRACE(mode);
        for (const auto &b : buttons) {
            EXPECT_EQ(menus->IsEnabled(b.id), b.button->IsEnabled()) << b.id;
        }
        EXPECT_EQ(menus->IsEnabled(stepCycleId), steps);
    };
    agree("no program", false);
    // There is no program yet, so connecting is greyed out and the command must change nothing:
    // the status still reads as disconnected.
    w->command(connectId); // F6, as another window passes it on
    EXPECT_EQ(utf8(w->statusText()->GetValue()), "Desconectado");
    chooseSource(w, dir.file("loop.asm"));
    takeMessages();
    agree("a program", false);
    EXPECT_TRUE(menus->IsEnabled(connectId));
    w->click(w->connectButton());
    agree("waiting for start", true);
    w->click(w->startButton());
    w->command(stepInstructionId);
    agree("stepping", true);
    EXPECT_TRUE(menus->IsEnabled(stepBackInstructionId));
    w->command(continueId);
    pumpEvents(100ms);
    agree("running", false);
    EXPECT_TRUE(menus->IsEnabled(stopRunId));
    w->command(stopRunId);
    waitForRunEnd(w);
    // With the clock running free the steps forward stay enabled while the step back does not. The
    // second click below turns the free clock off again.
    w->click(w->clockButton());
    agree("free clock", true);
    EXPECT_FALSE(menus->IsEnabled(stepBackInstructionId));
    w->click(w->clockButton());
    EXPECT_TRUE(takeMessages().empty());
}

TEST(Shortcuts, EveryKeyHasItsCommandAndMenuEntry) {
    DebuggerWindow w("/dev/kyr-none");
    const struct {
        int flags;
        int key;
        CommandId command;
    } expected[] = {
        {wxACCEL_NORMAL, WXK_F10, stepInstructionId},
        {wxACCEL_NORMAL, WXK_F11, stepCycleId},
        {wxACCEL_NORMAL, WXK_F5, continueId},
        {wxACCEL_SHIFT, WXK_F5, stopRunId},
        {wxACCEL_NORMAL, WXK_ESCAPE, stopRunId},
        {wxACCEL_NORMAL, WXK_F9, breakpointId},
        {wxACCEL_CTRL, 'N', newSourceId},
        {wxACCEL_CTRL, 'O', openSourceId},
        {wxACCEL_CTRL, 'R', reassembleId},
        {wxACCEL_NORMAL, WXK_F6, connectId},
        {wxACCEL_CTRL | wxACCEL_SHIFT, WXK_F5, restartWithDataId},
        {wxACCEL_SHIFT, WXK_F6, disconnectId},
        {wxACCEL_NORMAL, WXK_F8, activateStartId},
        {wxACCEL_SHIFT, WXK_F10, stepBackInstructionId},
        {wxACCEL_SHIFT, WXK_F11, stepBackCycleId},
        {wxACCEL_CTRL, WXK_F10, stepOverId},
        {wxACCEL_CTRL, WXK_F11, stepOutId},
        {wxACCEL_CTRL, 'Q', quitId},
        {wxACCEL_CTRL | wxACCEL_ALT, 'B', breakpointListId},
        {wxACCEL_CTRL, 'S', saveSourceId},
        {wxACCEL_CTRL, 'Z', undoId},
        {wxACCEL_CTRL, 'Y', redoId},
        {wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', redoId},
        {wxACCEL_CTRL, 'F', findId},
        {wxACCEL_CTRL, 'G', goToLineId},
    };
    const std::vector<Shortcut> shortcuts = windowShortcuts();
    // No two rows of the table share flags and key, so equal sizes, with each row found below,
    // mean that the window has no shortcut missing from the table.
    ASSERT_EQ(shortcuts.size(), std::size(expected));
    wxMenuBar *menus = w.window().GetMenuBar();
    for (const auto &e : expected) {
        const auto found = std::find_if(shortcuts.begin(), shortcuts.end(), [&](const Shortcut &s) {
            return s.flags == e.flags && s.key == e.key;
        });
        // Must be an ASSERT: the next line reads through the iterator, which may not be done at
        // the end of the list.
        ASSERT_NE(found, shortcuts.end()) << e.key;
        EXPECT_EQ(found->command, e.command) << e.key;
        EXPECT_NE(menus->FindItem(e.command), nullptr) << e.key;
    }
    // The first shortcut of a command is written in its menu entry.
    EXPECT_TRUE(menus->FindItem(continueId)->GetItemLabel().EndsWith("\tF5"));
    EXPECT_TRUE(menus->FindItem(stopRunId)->GetItemLabel().EndsWith("\tShift+F5"));
}

TEST(Shortcuts, KeysReachTheirCommands) {
    Sim sim;
    DebuggerWindow w(sim.device, false, 1000ms);
    loadAndStart(w, EXAMPLES_DIR "/multiply.asm");
    w.window().Raise();
    w->listingGrid()->SetFocus();
    pumpEvents(200ms);
    wxUIActionSimulator keys;
    const auto press = [&](int key, int modifiers = wxMOD_NONE) {
        keys.Char(key, modifiers);
        pumpEvents(100ms);
    };
    press(WXK_F10);
    EXPECT_EQ(w->stateRecord()[record_byte::PC], 1);
    EXPECT_EQ(w->run().instructions(), 1u);
    press(WXK_F11);
    // Counts add up across both kinds of step: 3 cycles for the F10 and 1 for the F11 make 4.
    EXPECT_EQ(w->run().cycles(), 4u); // the LDI took 3 (FETCH and two steps), this one 1
    w->listingGrid()->SetGridCursor(addRow, 0);
    press(WXK_F9);
    EXPECT_TRUE(w->run().hasBreakpoint(addRow));
    press(WXK_F5);
    waitForRunEnd(w);
    EXPECT_EQ(w->stateRecord()[record_byte::PC], addRow);
    press(WXK_F9);        // off again: the next run goes to STOP unless stopped
    w->run().setSpeed(1); // slow enough to be stopped for sure
    press(WXK_F5);
    EXPECT_TRUE(w->running());
    press(WXK_ESCAPE);
    EXPECT_EQ(w->run().lastEnd(), RunEnd::stopped);
    press(WXK_F5);
    EXPECT_TRUE(w->running());
    press(WXK_F5, wxMOD_SHIFT);
    EXPECT_EQ(w->run().lastEnd(), RunEnd::stopped);
    // With no path set, no file is chosen. The recorded message is what shows that Ctrl+O got as
    // far as the open dialog.
    nextOpenPath() = std::nullopt;
    press('O', wxMOD_CONTROL);
    const auto messages = takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "open dialog");
}

// An edit still open in a cell's editor is the user's: it reaches the board before the run,
// which never shares the board with the window.
TEST(Runs, AnOpenCellEditIsSentBeforeTheRunStarts) {
    temp_dir dir;
    DebuggerWindow w(BoardLink::builtinDevice, false, 1000ms);
    // The loop reads address 5 again on each turn, so a value that reached the board before the
    // run shows up in R1.
    writeFile(dir.file("loop.asm"), "loop: LDS R1, $05\nJMP loop\n");
    loadAndStart(w, dir.file("loop.asm"));
    w->dataGrid()->SetGridCursor(5, 0);
    w->dataGrid()->EnableCellEditControl();
    wxGridCellEditor *editor = w->dataGrid()->GetCellEditor(5, 0);
    static_cast<wxTextCtrl *>(editor->GetControl())->SetValue("5a"); // typed, Enter not pressed
    // GetCellEditor() hands out a counted reference that the caller must give back; the grid keeps
    // its own.
    editor->DecRef();
    w->command(continueId);
    pumpEvents(200ms);
    w->command(stopRunId);
    waitForRunEnd(w);
    EXPECT_EQ(w->run().lastEnd(), RunEnd::stopped);
    EXPECT_TRUE(takeMessages().empty());
    // The cell's text is read as hexadecimal: "5a" becomes 0x5A.
    EXPECT_EQ(w->dataImage()[5], 0x5A);
    EXPECT_EQ(field(w->registerFields()[12]), "$5A") << "the running program read it";
}

// The keys work whichever window of the debugger has the focus.
TEST(Shortcuts, KeysWorkFromEveryWindow) {
    Sim sim;
    DebuggerWindow w(sim.device, false, 1000ms);
    loadAndStart(w, EXAMPLES_DIR "/multiply.asm");
    wxMenuBar *menus = w.window().GetMenuBar();
    // The panel is opened through its menu entry, whose id is looked up by menu and title, and is
    // then found by its own title among the main window's children.
    w->command(menus->FindMenuItem("Placa", wxString::FromUTF8("Panel de la placa integrada…")));
    wxFrame *panel = nullptr;
    for (wxWindow *child : w.window().GetChildren()) {
        if (child->GetLabel() == wxString::FromUTF8("Placa integrada (puerto sim)")) {
            panel = static_cast<wxFrame *>(child);
        }
    }
    ASSERT_NE(panel, nullptr);
    const struct {
        const char *name;
        wxFrame *window;
    } windows[] = {
        {"diagnostics", w->diagnosticsWindow()},
        {"debug log", w->logWindow()},
        {"board panel", panel},
        {"datapath", w->datapathWindow()},
    };
    wxUIActionSimulator keys;
    for (const auto &c : windows) {
        SCOPED_TRACE(c.name);
        c.window->Show();
        c.window->Raise();
        c.window->SetFocus();
        pumpEvents(200ms);
        // The same program goes on from one window to the next, so the count is compared with its
        // value just before the key and not with a fixed number.
        const std::uint64_t before = w->run().instructions();
        keys.Char(WXK_F10);
        pumpEvents(100ms);
        EXPECT_EQ(w->run().instructions(), before + 1);
        w->run().setSpeed(1); // slow enough to be stopped for sure
        keys.Char(WXK_F5);
        pumpEvents(100ms);
        EXPECT_TRUE(w->running());
        keys.Char(WXK_ESCAPE);
        pumpEvents(1s, [&] { return !w->running(); });
        EXPECT_EQ(w->run().lastEnd(), RunEnd::stopped);
        // Hidden again so that the next window is tried without this one on top or holding the
        // focus.
        c.window->Hide();
    }
}

TEST(Reassembling, CtrlRPicksUpTheEditedSourceAndConnectsAgain) {
    Sim sim;
    temp_dir dir;
    const std::string source = dir.file("edit.asm");
    writeFile(source, "LDI R1, 5\nSTOP\n");
    DebuggerWindow w(sim.device, false, 1000ms);
    nextOpenPath() = wxString::FromUTF8(source);
    w->command(openSourceId); // Ctrl+O
    nextOpenPath() = std::nullopt;
    // The listing writes the operand its own way: the 5 of the source appears as $05.
    EXPECT_EQ(utf8(w->listingGrid()->GetCellValue(0, 0)), "LDI R1, $05");
    w->click(w->connectButton());
    ASSERT_TRUE(w->boardReady());
    takeMessages();

    writeFile(source, "LDI R1, 9\nLDI R2, 1\nSTOP\n");
    w->command(reassembleId); // Ctrl+R: no box to close, the program started
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(utf8(status(w, 0)), "Archivo binario GENERADO: 3 palabras.");
    EXPECT_EQ(utf8(w->listingGrid()->GetCellValue(1, 0)), "LDI R2, $01");
    EXPECT_TRUE(w->boardReady());
    EXPECT_EQ(utf8(w->statusText()->GetValue()), "Conectado");
    w->command(stepInstructionId); // F10 at once
    // R1 holds 9 and not 5, so the board runs the new program and stands at its start without a
    // click on connect or start.
    EXPECT_EQ(field(w->registerFields()[12]), "$09");

    // A source that fails leaves the program, the board and the listing as they were.
    writeFile(source, "LDI R1, 9\nFOO R2\nSTOP\n");
    w->command(reassembleId);
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(utf8(status(w, 0)), "Archivo binario NO generado.");
    EXPECT_EQ(utf8(w->listingGrid()->GetCellValue(1, 0)), "LDI R2, $01");
    EXPECT_EQ(utf8(w->statusText()->GetValue()), "Conectado");
    EXPECT_TRUE(w->diagnosticsWindow()->IsShown());
    EXPECT_FALSE(w->asmPicker()->GetPath().empty());
    // The source view counts lines from 0, so the wrong second line is number 1.
    EXPECT_TRUE(w->sourceView()->hasError(1)) << "the line in error is marked";
    EXPECT_FALSE(w->sourceView()->hasError(0));
    // One step was made before the failed assembly, so this one runs the second instruction, LDI
    // R2, 1. It shows that the place in the program was kept too.
    w->command(stepInstructionId);
    EXPECT_EQ(field(w->registerFields()[13]), "$01") << "the old program goes on";
}

TEST(Reassembling, DiagnosticsStayInTheirWindow) {
    temp_dir dir;
    const std::string source = dir.file("wrong.asm");
    writeFile(source, "LDI R1, 5\nFOO R2\nSTOP\n");
    DebuggerWindow w("/dev/kyr-none");
    EXPECT_FALSE(w->diagnosticsWindow()->IsShown());
    chooseSource(w, source);
    takeMessages();
    wxListCtrl *list = w->diagnosticsWindow()->lineList;
    ASSERT_GE(list->GetItemCount(), 1);
    EXPECT_TRUE(utf8(list->GetItemText(0)).rfind("Line 2", 0) == 0) << utf8(list->GetItemText(0));
    EXPECT_TRUE(w->diagnosticsWindow()->IsShown());
    // A double-click on the diagnostic takes the source view to its line.
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    activated.SetEventObject(list);
    activated.m_itemIndex = 0;
    list->GetEventHandler()->ProcessEvent(activated);
    EXPECT_EQ(w->sourceView()->GetCurrentLine(), 1);
    EXPECT_TRUE(w->sourceView()->hasError(1));
    writeFile(source, "STOP\n");
    w->command(reassembleId);
    takeMessages();
    // Assembling a corrected source must clear both traces of the old error, the entry in the list
    // and the mark in the source view.
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_FALSE(w->sourceView()->hasError(1));
}

} // namespace
