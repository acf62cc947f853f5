// Starting over from the files, the port list and "Desconectar", how an assembly is told, where
// the file dialogs open, and the "Archivo" menu's lines.
#include "board/board_link.h"
#include "board/port_list.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/kyrsim_board.h"
#include "tests/support/files.h"

#include <wx/fileconf.h>
#include <wx/menu.h>

#include <functional>

namespace {

using namespace std::chrono_literals;

// Adds one to data address 0 and stops: each run leaves its mark in the data memory.
const char *const counting = "LDS R1, $00\nADDI R1, 1\nSTS $00, R1\nSTOP\n";

// Leaves a window just after one run of the counting program: the constructor writes both files,
// picks them, connects, starts and runs to the stop. Address 0 then holds 6 in the board's memory
// while datos.bin still holds 5, so a later reading tells which of the two was sent.
struct CountingRun {
    // Declared before the two paths, since members are initialised in declaration order and both
    // paths call dir.file().
    temp_dir dir;
    std::string source = dir.file("cuenta.asm");
    std::string data = dir.file("datos.bin");

    explicit CountingRun(DebuggerWindow &w) {
        write_file(source, counting);
        // A single byte: address 0 starts at 5, and the program's one ADDI makes it 6.
        write_file(data, std::string(1, '\x05'));
        choose(w->asmPicker(), source);
        choose(w->dataPicker(), data);
        w->click(w->connectButton());
        w->click(w->startButton());
        runToStop(w);
        // Choosing the source records the assembly's box. It is dropped here so that a test can
        // expect no messages at all from the command it tries.
        takeMessages();
    }
    // Static, as it needs only the window: the test calls it again after the command under test. A
    // run that has not stopped when the wait ends is not reported here; the caller sees it in the
    // data it checks next.
    static void runToStop(DebuggerWindow &w) {
        w->command(continueId);
        pumpEvents(5s, [&] { return !w->running(); });
        // Lets events still queued at the stop be handled before the caller reads the window.
        pumpEvents(20ms);
    }
};

// After one run the board's memory holds 6 where the file holds 5. "Conectar" sends what the
// board's memory held last; "Reiniciar con los datos del fichero" and Ctrl+R read the file again
// and start the program.
TEST(StartingOver, WhichDataEachCommandSends) {
    // Each row names a command and what must follow it. A dataAfter of 6 means the board's last
    // memory was sent, 5 that the file was read again; modeAfter tells whether the program was
    // also started.
    const struct {
        const char *what;
        std::function<void(DebuggerWindow &)> before; // where the window stands first
        int command;
        int dataAfter;
        SessionMode modeAfter;
    } cases[] = {
        {"Conectar", [](DebuggerWindow &) {}, connectId, 6, SessionMode::waitingStart},
        {"Reiniciar", [](DebuggerWindow &) {}, restartWithDataId, 5, SessionMode::stepping},
        {"Reiniciar, disconnected", [](DebuggerWindow &w) { w->command(disconnectId); },
         restartWithDataId, 5, SessionMode::stepping},
        {"Ctrl+R", [](DebuggerWindow &) {}, reassembleId, 5, SessionMode::stepping},
    };
    for (const auto &c : cases) {
        // A new window for each row, so no row starts from the data or the session another one
        // left.
        DebuggerWindow w(BoardLink::builtinDevice);
        CountingRun run(w);
        // The row proves nothing unless memory and file differ first. A failure here ends the
        // whole test, not just this row.
        ASSERT_EQ(w->dataImage()[0], 6) << c.what;
        c.before(w);
        w->command(c.command);
        pumpEvents(20ms);
        EXPECT_TRUE(takeMessages().empty()) << c.what;
        EXPECT_EQ(w->dataImage()[0], c.dataAfter) << c.what;
        EXPECT_EQ(w->session().mode(), c.modeAfter) << c.what;
        // The grid's first column must agree with the image: a right byte behind a stale cell
        // would still mislead the student.
        EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(0, 0)), c.dataAfter == 5 ? "05" : "06")
            << c.what;
        // And the program runs on from there.
        if (c.modeAfter == SessionMode::waitingStart) {
            // Connecting stops at waitingStart, so the program has to be started before it can go
            // on; the restarts already stand in stepping.
            w->click(w->startButton());
        }
        CountingRun::runToStop(w);
        // The program reads the byte that was sent and adds one: 6 becomes 7 after "Conectar", 5
        // becomes 6 after a restart.
        EXPECT_EQ(w->dataImage()[0], c.dataAfter + 1) << c.what;
    }
}

// Follows the menu entry through its states: nothing chosen, a program alone, a program with data,
// and last a data file that has been deleted under the window.
TEST(StartingOver, ReiniciarWantsADataFileAndAProgram) {
    DebuggerWindow w(BoardLink::builtinDevice);
    wxMenuBar *menus = w.window().GetMenuBar();
    // An ASSERT, because the next check goes through the pointer.
    ASSERT_NE(menus->FindItem(restartWithDataId), nullptr);
    EXPECT_EQ(utf8(menus->FindItem(restartWithDataId)->GetItemLabelText()),
              "Reiniciar con los datos del fichero");
    EXPECT_FALSE(menus->IsEnabled(restartWithDataId));
    temp_dir dir;
    write_file(dir.file("p.asm"), counting);
    choose(w->asmPicker(), dir.file("p.asm"));
    takeMessages();
    EXPECT_FALSE(menus->IsEnabled(restartWithDataId)) << "no data file";
    write_file(dir.file("d.bin"), "\x09");
    choose(w->dataPicker(), dir.file("d.bin"));
    EXPECT_TRUE(menus->IsEnabled(restartWithDataId));
    // A data file gone since it was chosen: said, and nothing sent.
    std::remove(dir.file("d.bin").c_str());
    // The window still has the path it was given, so the command is tried, and it is the reading
    // of the file that fails.
    w->command(restartWithDataId);
    const std::vector<recorded_message> said = takeMessages();
    // Keeps said.back() from being called on an empty vector.
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), (recorded_message{"Mensaje", "Imposible cargar archivo de datos."}));
    // Nothing in this test has connected, so a connection here could only come from the failed
    // command.
    EXPECT_FALSE(w->session().connected());
}

// "Desconectar" lets the board go: another program of ours may claim it and talk to it, and one
// "Conectar" takes it back, the program and the pickers kept.
TEST(Disconnecting, TheBoardIsFreeForOthersAndOneConectarTakesItBack) {
    // Declared before the window so that it is destroyed after it: the device has to be there for
    // as long as the window may talk to it.
    kyrsim_board sim;
    DebuggerWindow w(sim.device(), false, 1000ms);
    temp_dir dir;
    write_file(dir.file("p.asm"), counting);
    choose(w->asmPicker(), dir.file("p.asm"));
    takeMessages();
    wxButton *toolbarButton = w->runBar().disconnectButton;
    ASSERT_NE(toolbarButton, nullptr);
    EXPECT_EQ(utf8(toolbarButton->GetLabel()), "Desconectar");
    EXPECT_FALSE(toolbarButton->IsEnabled());
    EXPECT_FALSE(w.window().GetMenuBar()->IsEnabled(disconnectId));
    w->click(w->connectButton());
    ASSERT_TRUE(w->boardReady());
    EXPECT_TRUE(toolbarButton->IsEnabled());
    EXPECT_TRUE(w.window().GetMenuBar()->IsEnabled(disconnectId));
    {
        // A second link on the same device plays the other program. Its own block ends it before
        // the window goes on.
        BoardLink other(sim.device());
        EXPECT_FALSE(other.claimBoard()) << "the window holds it";
    }

    // Clicks the toolbar's button itself, so its wiring is tested along with the disconnection.
    w->click(toolbarButton);
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_FALSE(w->session().connected());
    EXPECT_EQ(utf8(w->statusText()->GetValue()), "Desconectado");
    EXPECT_FALSE(toolbarButton->IsEnabled());
    EXPECT_EQ(utf8(w->asmPicker()->GetPath()), dir.file("p.asm"));
    // This path was never picked by the test: the assembly filled it in. Losing it would make the
    // next "Conectar" need a new assembly.
    EXPECT_FALSE(w->binPicker()->GetPath().empty());
    EXPECT_TRUE(w->connectButton()->IsEnabled());
    {
        // A new link, since the first was refused and is gone. It claims, checks and releases in
        // that order.
        BoardLink other(sim.device(), 1000ms);
        EXPECT_TRUE(other.claimBoard()) << "free for another program";
        // A claim alone does not show that the board answers, so the link also talks to it; 0 is
        // the result of a good check.
        EXPECT_EQ(other.checkBoard(), 0);
        // Given back before the window's second "Conectar", which needs the board for itself.
        other.releaseBoard();
    }
    pumpEvents(1700ms); // a presence check would have come: none is sent, nothing changes
    EXPECT_FALSE(w->session().connected());
    w->click(w->connectButton());
    // One click is enough: the test picks no file again between the two connections.
    EXPECT_TRUE(w->boardReady());
    EXPECT_TRUE(takeMessages().empty());
}

// "Puerto Serie:" offers the machine's ports and the built-in board; a port picked is taken at
// once, and any name may still be typed.
TEST(PortField, OffersThePortsAndTakesAnyName) {
    // A name that is not expected among the offered ones, so the field is also seen to keep a
    // device outside its list.
    DebuggerWindow w("/dev/kyr-none");
    wxComboBox *field = w->portText();
    std::vector<std::string> offered;
    for (const wxString &item : field->GetStrings()) {
        offered.push_back(utf8(item));
    }
    std::vector<std::string> expected = port_list();
    expected.push_back(BoardLink::builtinDevice);
    // Compared as whole vectors, so the order counts too: the ports as port_list() gives them,
    // then the built-in board last.
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(utf8(field->GetValue()), "/dev/kyr-none") << "the device as started";

    // SetSelection changes the field without sending an event, so the event of a user's pick is
    // sent by hand after it. The item must be selected first, for the handler to find it.
    field->SetSelection(field->FindString(BoardLink::builtinDevice));
    wxCommandEvent picked(wxEVT_COMBOBOX, field->GetId());
    picked.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(picked);
    EXPECT_EQ(w->portName(), BoardLink::builtinDevice);

    field->SetValue("/dev/kyr-typed");
    // Typed text is confirmed with Enter. The text is put in the field before the event, as it
    // would be when the user presses the key.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, field->GetId());
    enter.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(w->portName(), "/dev/kyr-typed");
    // Listed again as the list opens: the name typed stays.
    wxCommandEvent opening(wxEVT_COMBOBOX_DROPDOWN, field->GetId());
    opening.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(opening);
    EXPECT_EQ(utf8(field->GetValue()), "/dev/kyr-typed");
    // Filling the list again must replace the old items, not add to them: with two ports and the
    // built-in board the count stays 3, not 6. The typed name must not become an item either.
    EXPECT_EQ(field->GetCount(), expected.size());
}

// A source chosen with the picker's Browse gets the box the assembly's flow shows; a file opened
// by name (the menu, the recent files, the command line) says so in the status line, with no box.
TEST(AssemblyTold, TheBoxOnlyForThePickersChoice) {
    temp_dir dir;
    const std::string good = dir.file("bien.asm"), bad = dir.file("mal.asm");
    write_file(good, "LDI R1, 2\nSTOP\n");
    write_file(bad, "LDI R1,\n");
    // Reads the first field of the status bar, the one the loop blanks before each opening.
    const auto statusOf = [](DebuggerWindow &w) {
        return utf8(w.window().GetStatusBar()->GetStatusText(0));
    };
    const struct {
        const char *what;
        std::function<void(DebuggerWindow &, const std::string &)> open;
        // A reference to one of the two paths above, which live until the end of the test and so
        // outlast the table.
        const std::string &source;
        // The exact messages expected, in order. A file dialog is recorded here as well, so "Abrir
        // fuente..." has one entry although no box follows it.
        std::vector<recorded_message> boxes;
        std::string status;
    } cases[] = {
        {"picker",
         [](DebuggerWindow &w, const std::string &p) { choose(w->asmPicker(), p); },
         good,
         {{"Mensaje", "Archivo binario GENERADO.\n\n\n"}},
         ""},
        {"command line",
         [](DebuggerWindow &w, const std::string &p) {
             w.window().openFile(wxString::FromUTF8(p));
         },
         good,
         {},
         "Archivo binario GENERADO: 2 palabras."},
        {"Abrir fuente...",
         [](DebuggerWindow &w, const std::string &p) {
             // Queues the answer for the file dialog that the command opens. It is reset right
             // after, so that no later dialog can take it by mistake.
             nextOpenPath() = wxString::FromUTF8(p);
             w->command(openSourceId);
             nextOpenPath().reset();
         },
         good,
         {{"open dialog", "Código (ASM) Archivos ASM (*.asm)|*.asm|Todos los archivos (*.*)|*.*"}},
         "Archivo binario GENERADO: 2 palabras."},
        {"command line, an error",
         [](DebuggerWindow &w, const std::string &p) {
             // The same way in as the good file by name, but errors do get the box: a status line
             // would be too short for them and easy to miss.
             w.window().openFile(wxString::FromUTF8(p));
         },
         bad,
         {{"Mensaje", "Archivo binario NO generado.\n\n\nLine 2: syntax error.\nfatal error: no "
                      "binary code was generated\n"}},
         ""},
    };
    for (const auto &c : cases) {
        DebuggerWindow w("/dev/kyr-none");
        // Blanked so that the text read below can only come from this opening, not from the
        // window's start.
        w.window().SetStatusText("", 0);
        c.open(w, c.source);
        EXPECT_EQ(takeMessages(), c.boxes) << c.what;
        EXPECT_EQ(statusOf(w), c.status) << c.what;
    }

    // A recent file, chosen from "Archivo".
    auto config =
        std::make_unique<wxFileConfig>("DebugKYR", "KYR", wxString::FromUTF8(dir.file("s")),
                                       wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    // Declared after the settings object, which is passed by reference and so must still exist
    // while the window does.
    DebuggerWindow w("/dev/kyr-none");
    w.window().rememberSettings(*config, true, true);
    choose(w->asmPicker(), good);
    takeMessages();
    // A source that fails to assemble still enters the recent files. It takes the first place and
    // moves the good one to the second, whose id is wxID_FILE1 + 1.
    choose(w->asmPicker(), bad);
    takeMessages();
    w.window().SetStatusText("", 0);
    wxCommandEvent recent(wxEVT_MENU, wxID_FILE1 + 1); // the older of the two
    recent.SetEventObject(&w.window());
    w.window().GetEventHandler()->ProcessEvent(recent);
    // The recent file goes the way of one opened by name: the status line tells the result and no
    // box appears.
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(statusOf(w), "Archivo binario GENERADO: 2 palabras.");
}

// Every file dialog opens in the folder of the file the user works on, not in the program's
// working folder nor in the work folder of the assembler's image; each has its Spanish title.
TEST(FileDialogs, OpenInTheCurrentFilesFolder) {
    // Three separate folders, so the folder a dialog opens in shows which of the chosen files it
    // followed.
    temp_dir sources, data, images;
    write_file(sources.file("p.asm"), "LDI R1, 1\nSTOP\n");
    write_file(sources.file("bad.asm"), "LDI R9, 1\nSTOP\n");
    write_file(data.file("d.bin"), "\x01\x02");
    // The length is given because the second byte is zero: built from the bare literal, the string
    // would end after one byte.
    write_file(images.file("i.bin"), std::string("\x28\x00", 2));
    enum class Dialog { binBrowse, asmBrowse, dataBrowse, openSource, saveData };
    // Opens one dialog the way the user would: a picker's through its Browse button, the others
    // through the menu command or the save button.
    const auto open = [](DebuggerWindow &w, Dialog dialog) {
        const auto browse = [&](wxFilePickerCtrl *picker) {
            // The picker is a path field and a button; the click is sent to the inner button,
            // where a real one would land.
            wxWindow *button = picker->GetPickerCtrl();
            wxCommandEvent click(wxEVT_BUTTON, button->GetId());
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
        };
        switch (dialog) {
        case Dialog::binBrowse:
            return browse(w->binPicker());
        case Dialog::asmBrowse:
            return browse(w->asmPicker());
        case Dialog::dataBrowse:
            return browse(w->dataPicker());
        case Dialog::openSource:
            return w->command(openSourceId);
        case Dialog::saveData:
            return w->click(w->saveDataButton());
        }
    };
    const std::string bins = "Archivos BIN (*.bin)|*.bin|Todos los archivos (*.*)|*.*";
    // Each row sets up the window with `chosen`, opens one dialog and gives the title and folder
    // it must have. Rows that choose two files show which of them decides the folder.
    const struct {
        const char *what;
        std::function<void(DebuggerWindow &)> chosen;
        Dialog dialog;
        std::string title; // the dialog's message and wildcard, as recorded
        std::string folder;
    } cases[] = {
        {"nothing chosen yet", [](DebuggerWindow &) {}, Dialog::asmBrowse,
         "Código (ASM) Archivos ASM (*.asm)|*.asm|Todos los archivos (*.*)|*.*", ""},
        {"program picker after an assembly",
         [&](DebuggerWindow &w) { choose(w->asmPicker(), sources.file("p.asm")); },
         Dialog::binBrowse, "Código (BIN) " + bins, sources.path()},
        {"data picker after an assembly",
         [&](DebuggerWindow &w) { choose(w->asmPicker(), sources.file("p.asm")); },
         Dialog::dataBrowse, "Datos " + bins, sources.path()},
        {"Abrir fuente... after an assembly",
         [&](DebuggerWindow &w) { choose(w->asmPicker(), sources.file("p.asm")); },
         Dialog::openSource, "Código (ASM) Archivos ASM (*.asm)|*.asm|Todos los archivos (*.*)|*.*",
         sources.path()},
        {"saving after an assembly",
         [&](DebuggerWindow &w) { choose(w->asmPicker(), sources.file("p.asm")); },
         Dialog::saveData, "Guardar Memoria de Datos Archivos BIN (*.bin)|*.bin", sources.path()},
        {"data picker with a data file",
         [&](DebuggerWindow &w) {
             // Both files are chosen, in different folders: the data picker must follow its own
             // file, not the source.
             choose(w->asmPicker(), sources.file("p.asm"));
             choose(w->dataPicker(), data.file("d.bin"));
         },
         Dialog::dataBrowse, "Datos " + bins, data.path()},
        {"saving with a data file",
         [&](DebuggerWindow &w) { choose(w->dataPicker(), data.file("d.bin")); }, Dialog::saveData,
         "Guardar Memoria de Datos Archivos BIN (*.bin)|*.bin", data.path()},
        {"source picker after a source that fails",
         [&](DebuggerWindow &w) {
             // The failed assembly must not send the next Browse elsewhere: both sources lie in
             // the same folder, and that is where it opens.
             choose(w->asmPicker(), sources.file("p.asm"));
             choose(w->asmPicker(), sources.file("bad.asm"));
         },
         Dialog::asmBrowse, "Código (ASM) Archivos ASM (*.asm)|*.asm|Todos los archivos (*.*)|*.*",
         sources.path()},
        {"program picker with an image chosen",
         [&](DebuggerWindow &w) { choose(w->binPicker(), images.file("i.bin")); },
         Dialog::binBrowse, "Código (BIN) " + bins, images.path()},
        {"source picker with an image chosen",
         [&](DebuggerWindow &w) { choose(w->binPicker(), images.file("i.bin")); },
         Dialog::asmBrowse, "Código (ASM) Archivos ASM (*.asm)|*.asm|Todos los archivos (*.*)|*.*",
         images.path()},
    };
    for (const auto &c : cases) {
        DebuggerWindow w("/dev/kyr-none");
        c.chosen(w);
        // Drops the boxes of the assemblies in `chosen`, so that the comparison below sees the
        // dialog's record alone.
        takeMessages();
        // A text that is no expected folder: a dialog that failed to record its own could
        // otherwise pass with the one left by the row before.
        lastDialogFolder() = "(none)";
        open(w, c.dialog);
        EXPECT_EQ(takeMessages(),
                  (std::vector<recorded_message>{
                      {c.dialog == Dialog::saveData ? "save dialog" : "open dialog", c.title}}))
            << c.what;
        EXPECT_EQ(lastDialogFolder(), c.folder) << c.what;
    }
}

// A file chosen in a Browse is taken as the picker's own choice.
TEST(FileDialogs, AChoiceInBrowseIsThePickersChoice) {
    temp_dir dir;
    write_file(dir.file("p.asm"), "LDI R1, 1\nSTOP\n");
    DebuggerWindow w("/dev/kyr-none");
    // Unlike the table of dialogs above, this Browse is given a file to return, so the choice goes
    // on into the picker.
    nextOpenPath() = wxString::FromUTF8(dir.file("p.asm"));
    wxWindow *button = w->asmPicker()->GetPickerCtrl();
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    nextOpenPath().reset();
    const std::vector<recorded_message> said = takeMessages();
    // Two records, the open dialog and then the assembly's box. The ASSERT also guards the index
    // below.
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1], (recorded_message{"Mensaje", "Archivo binario GENERADO.\n\n\n"}));
    EXPECT_EQ(utf8(w->asmPicker()->GetPath()), dir.file("p.asm"));
    // The operand written as 1 reads $01 in the listing, so the row comes from the assembled
    // program and not from the source's text.
    EXPECT_EQ(utf8(w->listingGrid()->GetCellValue(0, 0)), "LDI R1, $01");
}

// "Archivo": no line stands beside another, nor at the end, with or without recent files.
TEST(FileMenu, NoDoubleLine) {
    temp_dir dir;
    write_file(dir.file("p.asm"), "STOP\n");
    auto config =
        std::make_unique<wxFileConfig>("DebugKYR", "KYR", wxString::FromUTF8(dir.file("s")),
                                       wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    DebuggerWindow w("/dev/kyr-none");
    w.window().rememberSettings(*config, true, true);
    // Draws the first menu as a string, read anew at each call because choosing a file changes the
    // entries.
    const auto lines = [&] {
        wxMenu *file = w.window().GetMenuBar()->GetMenu(0);
        std::string kinds; // '-' a line, 'x' an entry
        for (const wxMenuItem *item : file->GetMenuItems()) {
            kinds += item->IsSeparator() ? '-' : 'x';
        }
        return kinds;
    };
    // The first round sees the menu without recent files, the second with the one that the first
    // round chose at its end.
    for (int round = 0; round < 2; ++round) {
        const std::string kinds = lines();
        EXPECT_EQ(kinds.find("--"), std::string::npos) << kinds;
        EXPECT_NE(kinds.back(), '-') << kinds;
        choose(w->asmPicker(), dir.file("p.asm"));
        takeMessages();
    }
    // The same file has been chosen twice by now, yet it has one entry: four entries, a line,
    // Salir, a line, the recent file.
    EXPECT_EQ(lines(), "xxxx-x-x")
        << "the entries (Nuevo and Guardar among them), Salir, the recent file";
}

} // namespace
