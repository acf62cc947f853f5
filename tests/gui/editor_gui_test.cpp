// The source editor: errors marked as they are typed, Ctrl+S and Ctrl+R, the question before
// unsaved changes are lost, a change made on disk by another editor, find and go to line.
#include "tests/gui/gui_support.h"
#include "tests/support/files.h"

#include <wx/uiaction.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

namespace {

using namespace std::chrono_literals;

wxString status(DebuggerWindow &w) {
    return w.window().GetStatusBar()->GetStatusText(0);
}

void chooseSource(DebuggerWindow &w, const std::string &path) {
    choose(w->asmPicker(), path);
    takeMessages(); // the assembler's box
}

bool inSight(SourceEditor *editor, int row) {
    const int first = editor->GetFirstVisibleLine();
    return row >= first && row < first + editor->LinesOnScreen();
}

TEST(Editor, AnErrorTypedIsMarkedOnItsLineAndGoesWithUndo) {
    temp_dir dir;
    write_file(dir.file("p.asm"), "LDI R1, 1\nSTOP\n");
    DebuggerWindow w("/dev/kyr-none");
    chooseSource(w, dir.file("p.asm"));
    SourceEditor *editor = w->sourceView();
    ASSERT_FALSE(editor->hasError(0));
    EXPECT_EQ(utf8(w.window().GetTitle()), "Interfaz Debug para KYR - Tamsel");

    editor->SetFocus();
    editor->GotoLine(1);
    pumpEvents(100ms);
    wxUIActionSimulator keys;
    keys.Text("FOO R2\n");
    pumpEvents(2s, [&] { return editor->hasError(1); });
    ASSERT_TRUE(editor->hasError(1)) << utf8(editor->GetText());
    EXPECT_FALSE(editor->hasError(0));
    EXPECT_EQ(utf8(editor->errorText(1)).rfind("Line 2", 0), 0u) << utf8(editor->errorText(1));
    EXPECT_EQ(editor->AnnotationGetText(1), editor->errorText(1)) << "the message under the line";
    const int foo = editor->PositionFromLine(1);
    EXPECT_NE(editor->IndicatorValueAt(SourceEditor::errorIndicator, foo), 0) << "a squiggle";
    EXPECT_EQ(editor->IndicatorValueAt(SourceEditor::errorIndicator, editor->PositionFromLine(0)),
              0);
    EXPECT_EQ(utf8(w.window().GetTitle()), "*p.asm - Interfaz Debug para KYR - Tamsel");
    EXPECT_EQ(read_file(dir.file("p.asm")), "LDI R1, 1\nSTOP\n") << "typing saves nothing";

    // Ctrl+Z takes the typing back, and the mark with it; Ctrl+Y brings both again.
    while (editor->CanUndo()) {
        w->command(undoId);
    }
    pumpEvents(1s, [&] { return !editor->hasError(1); });
    EXPECT_FALSE(editor->hasError(1));
    EXPECT_EQ(utf8(editor->GetText()), "LDI R1, 1\nSTOP\n");
    EXPECT_EQ(utf8(w.window().GetTitle()), "Interfaz Debug para KYR - Tamsel");
    w->command(redoId);
    pumpEvents(1s, [&] { return editor->hasError(1); });
    EXPECT_TRUE(editor->hasError(1));
    EXPECT_TRUE(takeMessages().empty());
}

// Ctrl+Z in another text field ("Ir a") is that field's: the source's typing stays.
TEST(Editor, UndoInAnotherFieldLeavesTheSource) {
    temp_dir dir;
    write_file(dir.file("p.asm"), "LDI R1, 1\nSTOP\n");
    DebuggerWindow w("/dev/kyr-none");
    chooseSource(w, dir.file("p.asm"));
    SourceEditor *editor = w->sourceView();
    editor->SetFocus();
    editor->GotoLine(1);
    pumpEvents(100ms);
    wxUIActionSimulator keys;
    keys.Text("NOP\n");
    pumpEvents(200ms);
    const wxString typed = editor->GetText();
    ASSERT_NE(utf8(typed), "LDI R1, 1\nSTOP\n");
    w->goToText()->SetFocus();
    pumpEvents(100ms);
    ASSERT_EQ(wxWindow::FindFocus(), w->goToText());
    w->command(undoId);
    w->command(redoId);
    w->command(undoId);
    EXPECT_EQ(editor->GetText(), typed);
    editor->SetFocus();
    pumpEvents(100ms);
    w->command(undoId);
    EXPECT_NE(editor->GetText(), typed) << "in the editor, Ctrl+Z is the editor's";
}

// Where a fault is marked: a syntax error found at a line's end, which the assembler names on
// the next line, stays on the line where it was found.
TEST(Editor, EachFaultIsMarkedWhereTheAssemblerFoundIt) {
    const struct {
        const char *source;
        int row;
    } cases[] = {
        {"STOP\nFOO R1\nSTOP\n", 1},
        {"LDI R1,\nSTOP\n", 0},
        {"STOP\nLDI R1, 300\n", 1},
        {"JMP nowhere\nSTOP\n", 0},
    };
    DebuggerWindow w("/dev/kyr-none");
    SourceEditor *editor = w->sourceView();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        editor->showSource(c.source, SourceMap());
        EXPECT_EQ(editor->firstErrorLine(), c.row + 1);
        EXPECT_TRUE(editor->hasError(c.row));
        int marked = 0;
        for (int p = editor->PositionFromLine(c.row); p < editor->GetLineEndPosition(c.row); ++p) {
            marked += editor->IndicatorValueAt(SourceEditor::errorIndicator, p) != 0;
        }
        EXPECT_GT(marked, 0) << "a squiggle on the line";
    }
}

TEST(Editor, CtrlRSavesAssemblesAndPutsTheCursorOnTheFirstError) {
    temp_dir dir;
    std::string text;
    for (int i = 0; i < 60; ++i) {
        text += "LDI R1, " + std::to_string(i) + "\n";
    }
    text += "STOP\n";
    write_file(dir.file("long.asm"), text);
    DebuggerWindow w(BoardLink::builtinDevice);
    chooseSource(w, dir.file("long.asm"));
    w->click(w->connectButton());
    ASSERT_EQ(utf8(w->statusText()->GetValue()), "Conectado");
    SourceEditor *editor = w->sourceView();
    editor->GotoLine(0);
    editor->InsertText(editor->PositionFromLine(44), "LDI R9, 1\n");

    w->command(reassembleId);
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(read_file(dir.file("long.asm")), utf8(editor->GetText())) << "saved first";
    EXPECT_EQ(utf8(status(w)), "Archivo binario NO generado.");
    EXPECT_EQ(editor->GetCurrentLine(), 44);
    EXPECT_TRUE(inSight(editor, 44)) << editor->GetFirstVisibleLine();
    EXPECT_EQ(utf8(w.window().GetTitle()), "Interfaz Debug para KYR - Tamsel");

    // Mended: the program is assembled and loaded, and the board connected again.
    editor->DeleteRange(editor->PositionFromLine(44), editor->LineLength(44));
    w->command(reassembleId);
    EXPECT_EQ(utf8(status(w)), "Archivo binario GENERADO: 61 palabras.");
    EXPECT_EQ(utf8(w->statusText()->GetValue()), "Conectado");
    EXPECT_EQ(read_file(dir.file("long.asm")), text);
}

// A save that cannot finish (here the file size limit) leaves the old file whole, and nothing
// else in its folder.
TEST(Editor, CtrlSSavesWholeOrNotAtAll) {
    temp_dir dir;
    const std::string path = dir.file("p.asm");
    write_file(path, "STOP\n");
    DebuggerWindow w("/dev/kyr-none");
    chooseSource(w, path);
    SourceEditor *editor = w->sourceView();
    editor->AppendText("; a comment long enough to pass the limit below\n");
    w->command(saveSourceId);
    EXPECT_EQ(read_file(path), "STOP\n; a comment long enough to pass the limit below\n");
    EXPECT_EQ(utf8(w.window().GetTitle()), "Interfaz Debug para KYR - Tamsel");
    EXPECT_EQ(utf8(status(w)), "Fuente guardado: p.asm");

    editor->AppendText("LDI R1, 1\n");
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 20;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    w->command(saveSourceId);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    const std::vector<recorded_message> said = takeMessages();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].caption, "Error al guardar");
    EXPECT_NE(said[0].text.find("El fichero conserva su contenido anterior."), std::string::npos);
    EXPECT_EQ(read_file(path), "STOP\n; a comment long enough to pass the limit below\n");
    EXPECT_EQ(utf8(w.window().GetTitle()), "*p.asm - Interfaz Debug para KYR - Tamsel");
    int files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
        files += entry.is_regular_file();
    }
    EXPECT_EQ(files, 1) << "no temporary file left behind";
}

// A line added to a file written on Windows ends as its other lines do, and so on Linux.
TEST(Editor, NewLinesEndAsTheFilesOthersDo) {
    const struct {
        const char *before, *after;
    } cases[] = {{"STOP\r\n", "STOP\r\nSTOP\r\n"}, {"STOP\n", "STOP\nSTOP\n"}};
    temp_dir dir;
    DebuggerWindow w("/dev/kyr-none");
    for (const auto &c : cases) {
        const std::string path = dir.file(c.before[4] == '\r' ? "crlf.asm" : "lf.asm");
        write_file(path, c.before);
        chooseSource(w, path);
        SourceEditor *editor = w->sourceView();
        editor->DocumentEnd();
        editor->AddText("STOP");
        editor->CmdKeyExecute(wxSTC_CMD_NEWLINE);
        w->command(saveSourceId);
        EXPECT_EQ(read_file(path), c.after);
    }
}

TEST(Editor, AChangeOnDiskIsReloadedWithTheBreakpointsOnTheirLines) {
    temp_dir dir;
    const std::string path = dir.file("p.asm");
    write_file(path, "LDI R1, 1\nloop: JMP loop\n");
    DebuggerWindow w(BoardLink::builtinDevice);
    chooseSource(w, path);
    w->click(w->connectButton());
    SourceEditor *editor = w->sourceView();
    w->session().toggleBreakpoint(1); // loop: JMP loop
    ASSERT_EQ(editor->breakpointRows(), std::vector<int>{1});

    // Another editor adds an instruction above: the line moves to address 2, its breakpoint too.
    write_file(path, "LDI R2, 2\nLDI R1, 1\nloop: JMP loop\n");
    pumpEvents(5s, [&] { return editor->sourceLines() == 3; });
    ASSERT_EQ(utf8(editor->GetText()), "LDI R2, 2\nLDI R1, 1\nloop: JMP loop\n");
    EXPECT_EQ(editor->breakpointRows(), std::vector<int>{2});
    EXPECT_EQ(w->run().breakpoints(), std::set<int>{2});
    EXPECT_EQ(utf8(w->listingGrid()->GetCellValue(0, 0)), "LDI R2, $02");
    EXPECT_EQ(utf8(w->statusText()->GetValue()), "Conectado");
    EXPECT_TRUE(w->boardReady());
    EXPECT_FALSE(editor->GetModify());
    EXPECT_TRUE(takeMessages().empty());

    // With unsaved changes the student is asked; keeping them keeps the editor's text.
    editor->AppendText("; mine\n");
    write_file(path, "STOP\n");
    nextChoice() = Answer::second;
    pumpEvents(5s, [&] { return !takeMessages().empty(); });
    EXPECT_EQ(utf8(editor->GetText()), "LDI R2, 2\nLDI R1, 1\nloop: JMP loop\n; mine\n");
    EXPECT_TRUE(editor->GetModify());
    pumpEvents(1500ms);
    EXPECT_TRUE(takeMessages().empty()) << "asked once for one change";

    // Reloading drops them.
    write_file(path, "LDI R3, 3\nSTOP\n");
    nextChoice() = Answer::first;
    pumpEvents(5s, [&] { return editor->sourceLines() == 2; });
    const std::vector<recorded_message> asked = takeMessages();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, "Fuente cambiado en el disco");
    EXPECT_EQ(utf8(editor->GetText()), "LDI R3, 3\nSTOP\n");
    EXPECT_FALSE(editor->GetModify());
}

TEST(Editor, UnsavedChangesAskBeforeAnotherFileOrClosing) {
    temp_dir dir;
    write_file(dir.file("a.asm"), "STOP\n");
    write_file(dir.file("b.asm"), "LDI R1, 1\nSTOP\n");
    DebuggerWindow w("/dev/kyr-none");
    chooseSource(w, dir.file("a.asm"));
    SourceEditor *editor = w->sourceView();
    editor->InsertText(0, "LDI R1, 1\n");
    const recorded_message question{"Cambios sin guardar",
                                    "El fuente «a.asm» tiene cambios sin guardar.\n"
                                    "¿Desea guardarlos?"};

    // "Cancelar": the edited source stays, and its picker with it.
    nextChoice() = Answer::cancel;
    choose(w->asmPicker(), dir.file("b.asm"));
    EXPECT_EQ(takeMessages(), std::vector<recorded_message>{question});
    EXPECT_EQ(utf8(editor->GetText()), "LDI R1, 1\nSTOP\n");
    EXPECT_TRUE(editor->GetModify());
    EXPECT_EQ(utf8(w->asmPicker()->GetPath()), dir.file("a.asm"));

    // "Guardar": saved, then the other file opens.
    nextChoice() = Answer::first;
    choose(w->asmPicker(), dir.file("b.asm"));
    const std::vector<recorded_message> saidOnSaving = takeMessages();
    ASSERT_FALSE(saidOnSaving.empty());
    EXPECT_EQ(saidOnSaving.front(), question);
    EXPECT_EQ(read_file(dir.file("a.asm")), "LDI R1, 1\nSTOP\n");
    EXPECT_EQ(utf8(w->asmPicker()->GetPath()), dir.file("b.asm"));
    EXPECT_EQ(utf8(editor->GetText()), "LDI R1, 1\nSTOP\n");
    EXPECT_FALSE(editor->GetModify());

    // Closing: "Cancelar" keeps the window, "No guardar" closes it and leaves the file alone.
    editor->AppendText("STOP\n");
    const auto close = [&] {
        wxCloseEvent event(wxEVT_CLOSE_WINDOW, w.window().GetId());
        event.SetEventObject(&w.window());
        event.SetCanVeto(true);
        w.window().GetEventHandler()->ProcessEvent(event);
        return !event.GetVeto();
    };
    nextChoice() = Answer::cancel;
    EXPECT_FALSE(close());
    EXPECT_EQ(utf8(takeMessages().front().caption), "Cambios sin guardar");
    nextChoice() = Answer::second;
    EXPECT_TRUE(close());
    EXPECT_EQ(read_file(dir.file("b.asm")), "LDI R1, 1\nSTOP\n");
}

// Ctrl+R after a line typed above: a breakpoint follows its line, with its condition; one set by
// address past the program's end, with no line to follow, stays at its address.
TEST(Editor, CtrlRKeepsEveryBreakpointWithItsSettings) {
    temp_dir dir;
    write_file(dir.file("p.asm"), "LDI R1, 1\nloop: JMP loop\n");
    DebuggerWindow w(BoardLink::builtinDevice);
    chooseSource(w, dir.file("p.asm"));
    w->click(w->connectButton());
    BreakpointTable &table = w->session().breakpoints();
    table.toggle(1);
    table.toggle(0x20);
    EXPECT_EQ(table.setCondition(1, "R1 == 1"), "");
    EXPECT_EQ(table.setHits(0x20, "3"), "");
    SourceEditor *editor = w->sourceView();
    editor->InsertText(0, "LDI R2, 2\n");

    w->command(reassembleId);
    EXPECT_EQ(utf8(status(w)), "Archivo binario GENERADO: 3 palabras.");
    ASSERT_EQ(table.breakpoints().size(), 2u);
    EXPECT_EQ(table.breakpoints()[0].row, 2);
    EXPECT_EQ(table.breakpoints()[0].condition, "R1 == 1");
    EXPECT_EQ(table.breakpoints()[1].row, 0x20);
    EXPECT_EQ(table.breakpoints()[1].hits, "3");
    EXPECT_EQ(editor->breakpointRows(), std::vector<int>{2});
}

// "Nuevo fuente": the student starts a program with no file; the first save asks its name.
TEST(Editor, ANewSourceIsWrittenAndSavedUnderTheNameAsked) {
    temp_dir dir;
    write_file(dir.file("a.asm"), "loop: JMP loop\n");
    DebuggerWindow w(BoardLink::builtinDevice);
    chooseSource(w, dir.file("a.asm"));
    w->click(w->connectButton());
    w->session().toggleBreakpoint(0);
    SourceEditor *editor = w->sourceView();
    editor->AppendText("; mine\n");

    // Unsaved changes are asked about first; "Cancelar" keeps them.
    nextChoice() = Answer::cancel;
    w->command(newSourceId);
    EXPECT_EQ(takeMessages().at(0).caption, "Cambios sin guardar");
    EXPECT_EQ(utf8(editor->GetText()), "loop: JMP loop\n; mine\n");

    // "No guardar": an empty source, ready to type, and the old program gone with its marks.
    nextChoice() = Answer::second;
    w->command(newSourceId);
    takeMessages();
    EXPECT_TRUE(editor->holdsSource());
    EXPECT_EQ(utf8(editor->GetText()), "");
    EXPECT_FALSE(editor->GetModify());
    EXPECT_EQ(utf8(w->asmPicker()->GetPath()), "");
    EXPECT_EQ(utf8(w->binPicker()->GetPath()), "");
    EXPECT_FALSE(w->session().hasProgram());
    EXPECT_TRUE(w->session().breakpoints().breakpoints().empty());
    EXPECT_EQ(utf8(w->statusText()->GetValue()), "Desconectado");
    EXPECT_EQ(read_file(dir.file("a.asm")), "loop: JMP loop\n");

    editor->AddText("LDI R1, 1\nSTOP\n");
    EXPECT_EQ(utf8(w.window().GetTitle()), "*sin título - Interfaz Debug para KYR - Tamsel");

    // Its first save asks where, in the folder of the file before it; a cancel saves nothing.
    nextSavePath() = std::nullopt;
    w->command(saveSourceId);
    EXPECT_EQ(takeMessages().at(0).caption, "save dialog");
    EXPECT_EQ(lastDialogFolder(), dir.path());
    EXPECT_TRUE(editor->GetModify());

    // A name without an extension is given ".asm"; Ctrl+R then assembles that file.
    nextSavePath() = wxString::FromUTF8(dir.file("suma"));
    w->command(reassembleId);
    takeMessages();
    EXPECT_EQ(read_file(dir.file("suma.asm")), "LDI R1, 1\nSTOP\n");
    EXPECT_EQ(utf8(w->asmPicker()->GetPath()), dir.file("suma.asm"));
    EXPECT_FALSE(editor->GetModify());
    EXPECT_EQ(utf8(w.window().GetTitle()), "Interfaz Debug para KYR - Tamsel");
    EXPECT_EQ(utf8(status(w)), "Archivo binario GENERADO: 2 palabras.");
    EXPECT_EQ(utf8(w->listingGrid()->GetCellValue(0, 0)), "LDI R1, $01");
    EXPECT_EQ(utf8(editor->addressText(1)), "$01");

    // From now on Ctrl+S writes that file without asking.
    editor->AppendText("STOP\n");
    w->command(saveSourceId);
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(read_file(dir.file("suma.asm")), "LDI R1, 1\nSTOP\nSTOP\n");
}

TEST(Editor, FindAndGoToLine) {
    temp_dir dir;
    write_file(dir.file("p.asm"), "loop: STOP\nJMP loop\n; LOOP again\nSTOP\n");
    DebuggerWindow w("/dev/kyr-none");
    chooseSource(w, dir.file("p.asm"));
    SourceEditor *editor = w->sourceView();
    EditorBar *bar = w->editorBar();
    EXPECT_FALSE(bar->IsShown());

    w->command(findId);
    EXPECT_TRUE(bar->IsShown());
    // Under the source and as wide as it: not left where it was made, over the box's title.
    const wxRect source = editor->GetScreenRect(), shown = bar->GetScreenRect();
    EXPECT_GE(shown.GetTop(), source.GetBottom()) << shown.GetTop() << " " << source.GetBottom();
    EXPECT_EQ(shown.GetWidth(), source.GetWidth());
    EXPECT_GE(bar->field->GetSize().x, 200);
    bar->field->ChangeValue("loop");
    const auto found = [&] {
        return std::pair(editor->LineFromPosition(editor->GetSelectionStart()),
                         utf8(editor->GetSelectedText()));
    };
    ASSERT_TRUE(bar->findNext(true));
    EXPECT_EQ(found(), std::pair(0, std::string("loop")));
    ASSERT_TRUE(bar->findNext(true));
    EXPECT_EQ(found(), std::pair(1, std::string("loop")));
    ASSERT_TRUE(bar->findNext(true)); // in any case, as the assembler reads it
    EXPECT_EQ(found(), std::pair(2, std::string("LOOP")));
    ASSERT_TRUE(bar->findNext(true)); // round to the start
    EXPECT_EQ(found().first, 0);
    EXPECT_EQ(utf8(status(w)), "Búsqueda desde el otro extremo.");
    ASSERT_TRUE(bar->findNext(false)); // back round to the end
    EXPECT_EQ(found().first, 2);
    bar->field->ChangeValue("zz");
    EXPECT_FALSE(bar->findNext(true));
    EXPECT_EQ(utf8(status(w)), "No se encuentra «zz».");

    w->command(goToLineId);
    EXPECT_EQ(utf8(bar->field->GetValue()), "3") << "the cursor's line to start from";
    bar->field->ChangeValue("4");
    EXPECT_TRUE(bar->goToTyped());
    EXPECT_EQ(editor->GetCurrentLine(), 3);
    bar->field->ChangeValue("9");
    EXPECT_FALSE(bar->goToTyped());
    EXPECT_EQ(utf8(status(w)), "Línea no válida: escriba de 1 a 4.");
    bar->close();
    EXPECT_FALSE(bar->IsShown());
}

} // namespace
