// What a first contact met, journey by journey: the status line's words, the listing's orange
// row and the counters after each, on the built-in board and on kyrsim; then a double-click on
// a row half in sight, and a recent data file.
#include "debugger/windows/remembered_settings.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/kyrsim_board.h"
#include "tests/support/fake_board.h"
#include "tests/support/files.h"

#include <wx/fileconf.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using namespace std::chrono_literals;

// STOP at row 3.
const char *const toStop = "LDI R1, 5\nLDI R2, 7\nADD R1, R2\nSTOP\n";

// A key pressed as the user presses it, with the main window in front.
void press(DebuggerWindow &w, int key, int modifiers = wxMOD_NONE) {
    // The simulated key goes to whatever window has the focus, so the events are pumped first to
    // let the raise and the focus change take effect.
    w.window().Raise();
    w->listingGrid()->SetFocus();
    pumpEvents(100ms);
    wxUIActionSimulator keys;
    keys.Char(key, modifiers);
    pumpEvents(200ms);
}

// With KYR_JOURNEY_SHOTS naming a folder, the window as the journey left it, to be looked at.
void screenshot(DebuggerWindow &w, const std::string &name) {
    // Without the variable this does nothing, so ordinary runs need no screenshot tool.
    const char *folder = std::getenv("KYR_JOURNEY_SHOTS");
    if (folder == nullptr) {
        return;
    }
    // The picture is cut out of the whole screen, so the window has to be in front and painted
    // before it is taken.
    w.window().Raise();
    pumpEvents(300ms);
    const wxRect area = w.window().GetScreenRect();
    // The crop is written as width x height + left + top: a window of 800 by 600 at (10, 20) gives
    // 800x600+10+20.
    const std::string command = "import -window root -crop " + std::to_string(area.width) + "x" +
                                std::to_string(area.height) + "+" + std::to_string(area.x) + "+" +
                                std::to_string(area.y) + " '" + folder + "/" + name + ".png'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// Returns as soon as the run is over, or after 10 s without failing by itself; the caller's checks
// then show the difference. The last 50 ms let events queued at the end of the run reach the
// window.
void waitForRunEnd(DebuggerWindow &w) {
    pumpEvents(10s, [&] { return !w->running(); });
    pumpEvents(50ms);
}

// Each row of the table gets its own board, window and folder, so no journey depends on the one
// before. The loop prepares the program if asked, runs the steps, then compares the status line,
// the orange row and the counters.
TEST(Journeys, StatusRowAndCounters) {
    enum class Board { none, builtIn, kyrsim };
    struct Journey {
        const char *fault;
        Board board;
        bool program; // assembled, connected and started
        std::function<void(DebuggerWindow &)> steps;
        std::string said;     // the status line afterwards, from its start
        int row;              // the orange row; -2: not looked at
        const char *counters; // nullptr: not looked at
    };
    // The table keeps a bare pointer to this text, so it has to outlive the table.
    const std::string counted0 = "Instrucciones: 0   Ciclos: 0";
    const Journey journeys[] = {
        {"15: F6 with no program", Board::none, false, [](DebuggerWindow &w) { press(w, WXK_F6); },
         "Conectar: No hay programa cargado", -2, nullptr},
        {"15: F8 with no program", Board::none, false, [](DebuggerWindow &w) { press(w, WXK_F8); },
         "Activar Start: No hay programa cargado", -2, nullptr},
        {"3: free clock to STOP", Board::builtIn, true,
         [](DebuggerWindow &w) {
             // The clock is left running here, so the expected text still starts with "Reloj
             // libre: ". The next journey clicks the button a second time and expects the same
             // words without it.
             w->click(w->clockButton());
             pumpEvents(2s, [&] { return statusLine(w, 0).find("STOP") != std::string::npos; });
         },
         "Reloj libre: Programa terminado (STOP)", 3, nullptr},
        {"3: free clock to STOP, then stopped", Board::builtIn, true,
         [](DebuggerWindow &w) {
             w->click(w->clockButton());
             pumpEvents(300ms);
             w->click(w->clockButton());
         },
         "Programa terminado (STOP)", 3, nullptr},
        {"3: free clock to STOP on kyrsim", Board::kyrsim, true,
         [](DebuggerWindow &w) {
             // The same clicks as on the built-in board, but here the counters are looked at too:
             // after the free clock they are expected to show "?" and not a number.
             w->click(w->clockButton());
             pumpEvents(300ms);
             w->click(w->clockButton());
         },
         "Programa terminado (STOP)", 3, "Instrucciones: ?   Ciclos: ?"},
        {"19: back after the free clock", Board::builtIn, true,
         [](DebuggerWindow &w) {
             w->click(w->clockButton());
             pumpEvents(300ms);
             w->click(w->clockButton());
             // Sent as a real key press, so the shortcut is tested along with the refusal; the
             // kyrsim journey below sends the command directly.
             press(w, WXK_F10, wxMOD_SHIFT);
         },
         "Retroceder instrucción: No se puede retroceder: los pasos del reloj libre no se pueden "
         "deshacer.",
         3, nullptr},
        {"19: back after the free clock on kyrsim", Board::kyrsim, true,
         [](DebuggerWindow &w) {
             w->click(w->clockButton());
             pumpEvents(300ms);
             w->click(w->clockButton());
             w->command(stepBackInstructionId);
         },
         "Retroceder instrucción: No se puede retroceder: el reloj libre ha funcionado", 3,
         nullptr},
        {"4: back from a breakpoint", Board::builtIn, true,
         [](DebuggerWindow &w) {
             // The run stops before row 2 with two instructions done. One step back leaves one
             // instruction, 3 cycles and row 1, and clears the breakpoint message.
             w->session().toggleBreakpoint(2);
             w->command(continueId);
             waitForRunEnd(w);
             // A failed ASSERT leaves only this lambda; the loop's own checks still run
             // afterwards.
             ASSERT_EQ(statusLine(w, 0), "Punto de ruptura en $02");
             w->command(stepBackInstructionId);
         },
         "", 1, "Instrucciones: 1   Ciclos: 3"},
        {"4: start again after a breakpoint", Board::builtIn, true,
         [](DebuggerWindow &w) {
             // Starting again in the middle of the program has to clear the breakpoint message as
             // well as bring the row and both counters back to 0.
             w->session().toggleBreakpoint(2);
             w->command(continueId);
             waitForRunEnd(w);
             w->command(activateStartId);
         },
         "", 0, counted0.c_str()},
        {"4: a step after a breakpoint", Board::builtIn, true,
         [](DebuggerWindow &w) {
             // The run stops at row 1 and the step carries out that instruction, although it holds
             // the breakpoint, so row 2 is next and the message is gone.
             w->session().toggleBreakpoint(1);
             w->command(continueId);
             waitForRunEnd(w);
             w->command(stepInstructionId);
         },
         "", 2, nullptr},
        {"5: back on kyrsim", Board::kyrsim, true,
         [](DebuggerWindow &w) {
             // Three steps forward and one back leave two instructions done: 2 x 3 = 6 cycles,
             // with row 2 next.
             for (int i = 0; i < 3; ++i) {
                 w->command(stepInstructionId);
             }
             w->command(stepBackInstructionId);
         },
         "", 2, "Instrucciones: 2   Ciclos: 6"},
        {"2: back after stopping the free clock", Board::builtIn, true,
         [](DebuggerWindow &w) {
             temp_dir dir;
             // This program loops without a STOP, so the clock is still in the middle of it when
             // the second click stops it. It replaces the program the loop had started, hence the
             // new connection and start.
             write_file(dir.file("loop.asm"), "LDI R1, 5\nloop: ADDI R1, 1\nJMP loop\n");
             choose(w->asmPicker(), dir.file("loop.asm"));
             w->click(w->connectButton());
             w->click(w->startButton());
             w->click(w->clockButton());
             pumpEvents(300ms);
             w->click(w->clockButton());
             w->command(stepBackInstructionId);
             // Time for a clock that was still alive to tick again; the checks below would then
             // find it running.
             pumpEvents(300ms);
             EXPECT_FALSE(w->clockRunning());
             EXPECT_EQ(utf8(w->clockButton()->GetLabel()), "Habilitar Reloj");
             // Held by value, so the step that follows cannot change it before the comparison.
             const StateRecord back = w->stateRecord();
             w->command(stepInstructionId); // from where the clock was: on to the next FETCH
             EXPECT_NE(w->stateRecord(), back);
         },
         "", -2, nullptr},
        {"22: a source that fails after a run", Board::builtIn, true,
         [](DebuggerWindow &w) {
             // The finished run leaves a row and counts on show, which the failed source then has
             // to clear: no orange row and both counters at 0.
             w->command(continueId);
             waitForRunEnd(w);
             temp_dir dir;
             write_file(dir.file("bad.asm"), "LDI R9, 1\n");
             choose(w->asmPicker(), dir.file("bad.asm"));
         },
         "", -1, counted0.c_str()},
    };
    for (const Journey &j : journeys) {
        SCOPED_TRACE(j.fault);
        // Declared before the window, so it is destroyed after it and the board is still there
        // while the window closes.
        std::unique_ptr<kyrsim_board> sim;
        std::string device = "/dev/kyr-none";
        if (j.board == Board::kyrsim) {
            sim = std::make_unique<kyrsim_board>();
            device = sim->device();
        } else if (j.board == Board::builtIn) {
            device = BoardLink::builtinDevice;
        }
        DebuggerWindow w(device, false, 1000ms);
        temp_dir dir;
        if (j.program) {
            write_file(dir.file("program.asm"), toStop);
            choose(w->asmPicker(), dir.file("program.asm"));
            pumpEvents(20ms);
            w->click(w->connectButton());
            ASSERT_TRUE(w->boardReady());
            w->click(w->startButton());
        }
        takeMessages();
        j.steps(w);
        takeMessages(); // the boxes are other tests' business
        // The name is the number before the colon plus the place in the table, as in "3-2" for the
        // first free clock journey. The place keeps journeys that share a number from overwriting
        // each other's picture.
        screenshot(w, std::string(j.fault).substr(0, std::string(j.fault).find(':')) + "-" +
                          std::to_string(&j - journeys));
        EXPECT_EQ(statusLine(w, 0).substr(0, j.said.size()), j.said) << statusLine(w, 0);
        // An empty expected text is a prefix of anything, so the check above would pass whatever
        // was said; here the whole line has to be empty.
        if (j.said.empty()) {
            EXPECT_EQ(statusLine(w, 0), "");
        }
        if (j.row != -2) {
            // 255 is what highlightedRow() gives when no row is orange; the table writes it as -1.
            EXPECT_EQ(w->highlightedRow(), j.row == -1 ? 255 : j.row);
        }
        if (j.counters != nullptr) {
            EXPECT_EQ(statusLine(w, 1), j.counters);
        }
    }
}

// The first click of a double-click on the listing's last row, half in sight, scrolls it into
// view: the breakpoint is still the row clicked.
TEST(Journeys, DoubleClickOnARowHalfInSight) {
    DebuggerWindow w(BoardLink::builtinDevice);
    temp_dir dir;
    write_file(dir.file("program.asm"), toStop);
    choose(w->asmPicker(), dir.file("program.asm"));
    w->click(w->connectButton());
    takeMessages();
    w.window().Raise();
    pumpEvents(200ms);
    wxGrid *listing = w->listingGrid();
    wxWindow *cells = listing->GetGridWindow();
    // A point 3 pixels above the lower edge lies in the last row in sight. It is turned into the
    // grid's unscrolled coordinates because YToRow() and CellToRect() work in those.
    const int bottom = cells->GetClientSize().y - 3;
    int x = 0, y = 0;
    listing->CalcUnscrolledPosition(0, bottom, &x, &y);
    const int row = listing->YToRow(y);
    ASSERT_GT(row, 0);
    const wxRect rect = listing->CellToRect(row, 0);
    // Only 2 more pixels are visible below the point, so a row reaching at least 5 below it really
    // is cut off. Otherwise the click would scroll nothing and the test would prove nothing.
    ASSERT_GT(rect.GetBottom() - y, 4) << "the row is cut off by the bottom edge";
    wxUIActionSimulator mouse;
    mouse.MouseMove(cells->ClientToScreen(wxPoint(rect.width / 2, bottom)));
    pumpEvents(100ms);
    mouse.MouseDblClick();
    pumpEvents(300ms);
    EXPECT_TRUE(w->run().hasBreakpoint(row));
    // If the row were worked out again after the scroll, the pointer would be over a lower row,
    // and the breakpoint could land there.
    EXPECT_FALSE(w->run().hasBreakpoint(row + 1));
}

// A board lost during a run: one message for the step it refused, then the presence check
// finds it gone. The program, the listing and the pickers stay for one "Conectar".
TEST(Journeys, ABoardLostDuringARun) {
    FakeBoard board;
    board.answerEverything(bytes(288, 0));
    // The short byte timeout keeps the waits brief once the board stops answering.
    DebuggerWindow w(board.device(), false, 30ms);
    temp_dir dir;
    write_file(dir.file("program.asm"), "loop: JMP loop\n");
    choose(w->asmPicker(), dir.file("program.asm"));
    w->click(w->connectButton());
    ASSERT_TRUE(w->boardReady());
    w->click(w->startButton());
    // Kept to show later that losing the board did not clear the listing.
    const wxString listed = w->listingGrid()->GetCellValue(0, 0);
    takeMessages();
    // The board answered normally up to here, so connecting and starting succeed and the loss
    // falls within the run.
    for (const std::uint8_t command : {1, 16, 17, 128}) {
        board.script(command, {}); // unplugged as the run begins
    }
    w->command(continueId);
    // The program loops for ever, so only the loss of the board can end this run; the wait is for
    // the window to notice it by itself.
    pumpEvents(5s, [&] { return w->statusText()->GetValue() == "Desconectado"; });
    EXPECT_EQ(w->statusText()->GetValue(), "Desconectado");
    // Repeated attempts on the dead line must not each open a box.
    EXPECT_EQ(takeMessages().size(), 1u);
    EXPECT_EQ(utf8(w->asmPicker()->GetPath()), dir.file("program.asm"));
    EXPECT_FALSE(w->binPicker()->GetPath().empty());
    EXPECT_EQ(w->listingGrid()->GetCellValue(0, 0), listed);
    EXPECT_TRUE(w->listingGrid()->IsEnabled());
    EXPECT_TRUE(w->connectButton()->IsEnabled());
    screenshot(w, "8-lost");
    board.answerEverything(bytes(288, 0)); // plugged in again
    w->click(w->connectButton());
    EXPECT_EQ(w->statusText()->GetValue(), "Conectado");
    EXPECT_TRUE(w->boardReady());
    EXPECT_TRUE(takeMessages().empty());
}

// A data file among the recent files opens as data: the program and the board stay.
TEST(Journeys, ARecentDataFileOpensAsData) {
    temp_dir dir;
    write_file(dir.file("program.asm"), toStop);
    // Each file is filled with its own byte, so a single cell of the data memory tells which one
    // is loaded.
    write_file(dir.file("first.bin"), std::string(256, '\x11'));
    write_file(dir.file("second.bin"), std::string(256, '\x22'));
    // The settings live in this test's folder, away from the user's own. The object is declared
    // before the window that uses it, so it outlives that window.
    wxFileConfig config("DebugKYR", "KYR", wxString::FromUTF8(dir.file("settings.conf")),
                        wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    DebuggerWindow w(BoardLink::builtinDevice);
    w.window().rememberSettings(config, true, true);
    // The order of the choices decides the recent list: first.bin, program.asm, second.bin gives
    // second.bin as 1, program.asm as 2 and first.bin as 3.
    choose(w->dataPicker(), dir.file("first.bin"));
    choose(w->asmPicker(), dir.file("program.asm"));
    w->click(w->connectButton());
    choose(w->dataPicker(), dir.file("second.bin"));
    takeMessages();
    ASSERT_EQ(w->dataImage()[0x10], 0x22);
    w->command(wxID_FILE3); // first.bin: the newest is second.bin, then the source
    pumpEvents(50ms);
    EXPECT_EQ(utf8(w->dataPicker()->GetPath()), dir.file("first.bin"));
    EXPECT_EQ(w->dataImage()[0x10], 0x11);
    EXPECT_EQ(utf8(w->asmPicker()->GetPath()), dir.file("program.asm"));
    EXPECT_EQ(utf8(w->statusText()->GetValue()), "Conectado");
    EXPECT_EQ(takeMessages(), std::vector<recorded_message>{}) << "nothing assembled";
    // ... and the next run knows it for data still.
    w->settings()->save();
    // Built after the save because the file is read on construction; a second object shows that
    // the kind of file reached the disk and not just memory.
    wxFileConfig again("DebugKYR", "KYR", wxString::FromUTF8(dir.file("settings.conf")),
                       wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    DebuggerWindow next(BoardLink::builtinDevice);
    next.window().rememberSettings(again, true, true);
    // Opening first.bin from the list above moved it to the top, so it is now entry 1 and not 3.
    next->command(wxID_FILE1); // first.bin, chosen last
    pumpEvents(50ms);
    EXPECT_EQ(utf8(next->dataPicker()->GetPath()), dir.file("first.bin"));
    // An empty source picker shows that the entry was not taken for a program.
    EXPECT_TRUE(next->asmPicker()->GetPath().empty());
    EXPECT_EQ(takeMessages(), std::vector<recorded_message>{});
}

} // namespace
