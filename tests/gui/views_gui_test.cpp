// What changed and where: change marks, flags, the display LEDs, the data grid's marks and
// go-to field, the dimmed listing rows and the source view beside the listing.
#include "debugger/views/breakpoint_labels.h"
#include "debugger/views/data_grid_marks.h"
#include "debugger/views/display_leds.h"
#include "debugger/views/source_editor.h"
#include "debugger/views/view_colours.h"
#include "present/source_map.h"
#include "tests/gui/gui_support.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_board.h"
#include "tests/support/run_process.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include <wx/dcmemory.h>

namespace {

using namespace std::chrono_literals;

bool marked(wxTextCtrl *field) {
    return field->GetForegroundColour() == viewColours().changedText &&
           field->GetFont().GetWeight() == wxFONTWEIGHT_BOLD;
}

bool cellMarked(wxGrid *grid, int row) {
    return grid->GetCellTextColour(row, 0) == viewColours().changedText &&
           grid->GetCellTextColour(row, 1) == viewColours().changedText;
}

// Returns positions in registerFields() and not register numbers, so a test can compare the whole
// set and also catch marks that should not be there.
std::vector<int> markedFields(const DebuggerWindow &w) {
    const auto fields = w->registerFields();
    std::vector<int> result;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (marked(fields[i])) {
            result.push_back(static_cast<int>(i));
        }
    }
    return result;
}

// Goes through all 256 rows, so a stray mark anywhere in the grid fails the comparison.
std::vector<int> markedCells(const DebuggerWindow &w) {
    std::vector<int> result;
    for (int row = 0; row < 256; ++row) {
        if (cellMarked(w->dataGrid(), row)) {
            result.push_back(row);
        }
    }
    return result;
}

TEST(ChangeMarks, OnlyWhatTheStepChangedUntilTheNextStep) {
    FakeBoard board;
    DataMemoryImage data{};
    StateRecord record{};
    for (unsigned i = 0; i < 20; ++i) {
        record[i] = static_cast<std::uint8_t>(i + 1);
    }
    data[0x40] = 0x11;
    board.answerEverything(payloadOf(data, record));
    DebuggerWindow w(board.device());
    w->click(w->connectButton());
    // Everything differs from the zeros before the connection, yet nothing is marked.
    EXPECT_EQ(markedFields(w), std::vector<int>{});
    EXPECT_EQ(markedCells(w), std::vector<int>{});

    record[3] = 0x99; // R3
    board.answerEverything(payloadOf(data, record));
    w->click(w->cycleButton());
    const int r3 = 11 + 3; // registerFields(): eleven fields, then R0 to R7
    EXPECT_EQ(markedFields(w), std::vector<int>{r3});
    EXPECT_EQ(markedCells(w), std::vector<int>{});

    w->click(w->cycleButton()); // the same state again: the mark clears
    EXPECT_EQ(markedFields(w), std::vector<int>{});

    data[0x40] = 0x12; // a data write, and the low byte of IR
    record[record_byte::IR_LOW] = 0x77;
    board.answerEverything(payloadOf(data, record));
    w->click(w->instructionButton());
    EXPECT_EQ(markedCells(w), std::vector<int>{0x40});
    EXPECT_EQ(markedFields(w), std::vector<int>{0});             // IR
    EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(0x40, 0)), "12"); // the value itself as before

    w->click(w->cycleButton());
    EXPECT_EQ(markedCells(w), std::vector<int>{});

    // A new connection starts over: nothing marked although R3 differs from the last read.
    record[3] = 0x55;
    board.answerEverything(payloadOf(data, record));
    w->click(w->connectButton());
    EXPECT_EQ(markedFields(w), std::vector<int>{});
}

// The edit goes into the window's own image first. The next read then brings the same $5A, which
// is no difference. Compared with the last read instead, the cell would go from $00 to $5A and be
// marked.
TEST(ChangeMarks, AnEditedCellIsNotMarkedAsTheProgramsWrite) {
    FakeBoard board;
    DataMemoryImage data{};
    board.answerEverything(payloadOf(data, StateRecord{}));
    DebuggerWindow w(board.device());
    w->click(w->connectButton());
    w->dataGrid()->SetCellValue(0x10, 0, "5A");
    // SetCellValue changes the text without sending an event, so the change event a user's edit
    // would cause is sent by hand.
    wxGridEvent edit(w->dataGrid()->GetId(), wxEVT_GRID_CELL_CHANGED, w->dataGrid(), 0x10, 0);
    w->dataGrid()->GetEventHandler()->ProcessEvent(edit);
    data[0x10] = 0x5A; // the board now holds the edit
    board.answerEverything(payloadOf(data, StateRecord{}));
    w->click(w->cycleButton());
    EXPECT_EQ(markedCells(w), std::vector<int>{});

    // A data file loaded while connected starts the board afresh: nothing marked either.
    temp_dir dir;
    write_file(dir.file("data.bin"), std::string(256, '\x07'));
    data.fill(7);
    // The answer must be in place before the file is chosen, because loading while connected talks
    // to the board at once.
    board.answerEverything(payloadOf(data, StateRecord{}));
    const wxString file = wxString::FromUTF8(dir.file("data.bin"));
    choose(w->dataPicker(), file.utf8_string());
    EXPECT_EQ(takeMessages(), std::vector<recorded_message>{});
    // Shows that the file really was loaded. Without this the empty list of marks below would
    // prove nothing.
    EXPECT_EQ(w->dataImage()[0x20], 7);
    EXPECT_EQ(markedCells(w), std::vector<int>{});
}

// The signed value is the byte less 256 from $80 up: $FD is 253 - 256 = -3 and $A5 is 165 - 256 =
// -91. A pointer adds its own line to the tool tip of the address it holds.
TEST(DataGridViews, PointersDisplayAndSignedValue) {
    FakeBoard board;
    DataMemoryImage data{};
    data[0x82] = 0xA5;
    data[0x83] = 0x01;
    data[0x31] = 0xFD;
    StateRecord record{};
    record[record_byte::SP] = 0x31;
    record[record_byte::MAR] = 0x82;
    board.answerEverything(payloadOf(data, record));
    DebuggerWindow w(board.device());
    // Before the first read there is no stack pointer to show. -1 is used because 0 would be a
    // real address.
    EXPECT_EQ(w->dataMarks()->pointers().sp, -1);
    w->click(w->connectButton());
    EXPECT_EQ(w->dataMarks()->pointers().sp, 0x31);
    EXPECT_EQ(w->dataMarks()->pointers().mar, 0x82);
    // The first display byte comes from address $82 and the second from $83.
    EXPECT_EQ(w->displayLeds()->bytes()[0], 0xA5);
    EXPECT_EQ(w->displayLeds()->bytes()[1], 0x01);
    EXPECT_EQ(utf8(w->dataMarks()->toolTip(0x31)), "Valor con signo: -3\nSP apunta aquí");
    EXPECT_EQ(utf8(w->dataMarks()->toolTip(0x82)), "Valor con signo: -91\nMAR apunta aquí");
    // No pointer holds address 0 here, so the tool tip is the value alone.
    EXPECT_EQ(utf8(w->dataMarks()->toolTip(0x00)), "Valor con signo: 0");
    // The specified colours of the device rows stay.
    EXPECT_EQ(w->dataGrid()->GetCellBackgroundColour(0x82, 0), wxColour(32, 255, 92));

    // Moving the mouse over a cell gives it its tool tip.
    wxWindow *cells = w->dataGrid()->GetGridWindow();
    // CellToRect gives positions in the unscrolled grid. With the grid scrolled to its origin they
    // are also positions in the window, which the mouse event needs.
    w->dataGrid()->Scroll(0, 0);
    const wxRect cell = w->dataGrid()->CellToRect(0, 0);
    wxMouseEvent motion(wxEVT_MOTION);
    // Three pixels inside the corner, to keep clear of the line between cells.
    motion.SetPosition(cell.GetPosition() + wxPoint(3, 3));
    motion.SetEventObject(cells);
    cells->GetEventHandler()->ProcessEvent(motion);
    ASSERT_NE(cells->GetToolTip(), nullptr);
    EXPECT_EQ(utf8(cells->GetToolTipText()), "Valor con signo: 0");
}

TEST(DataGridViews, GoToAddressScrollsToTheCell) {
    DebuggerWindow w("/dev/kyr-none");
    // Whether a cell is in sight depends on the real size of the grid, so the window has to be
    // shown and laid out first.
    w.window().Show();
    pumpEvents(100ms);
    wxGrid *grid = w->dataGrid();
    // Row $80 must start out of sight, or the first case would pass without any scrolling.
    ASSERT_FALSE(grid->IsVisible(0x80, 0));
    const struct {
        const char *typed;
        int row; // where the cursor is afterwards
    } cases[] = {{"$80", 0x80}, {"zz", 0x80}, {"0x1f", 0x1F}, {"ff", 0xFF}, {" 3 ", 0x03}};
    // The order matters: "zz" is no address and must leave the cursor where "$80" put it. The
    // other entries show that 0x is accepted, that plain digits are read as hexadecimal (ff is row
    // 255) and that spaces around them are ignored.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        w->goToText()->SetValue(c.typed);
        wxCommandEvent enter(wxEVT_TEXT_ENTER, w->goToText()->GetId());
        enter.SetEventObject(w->goToText());
        w->goToText()->GetEventHandler()->ProcessEvent(enter);
        pumpEvents(30ms);
        EXPECT_EQ(grid->GetGridCursorRow(), c.row);
        EXPECT_TRUE(grid->IsVisible(c.row, 0));
    }
    w.window().Hide();
}

TEST(DataGridViews, FlagsOfASubtractionThatSetsNAndC) {
    temp_dir dir;
    write_file(dir.file("sub.asm"), "LDI R1, 1\nSUBI R1, 2\nSTOP\n");
    child_process sim({KYRSIM_PATH});
    const std::string device = sim.read_line().substr(std::string("kyrsim: board on ").size());
    DebuggerWindow w(device, false, 1000ms);
    const wxString source = wxString::FromUTF8(dir.file("sub.asm"));
    choose(w->asmPicker(), source.utf8_string());
    takeMessages();
    w->click(w->connectButton());
    w->click(w->startButton());
    EXPECT_EQ(utf8(w->flagsText()->GetLabel()), "----");
    // LDI, then SUBI: 1 - 2 = $FF with a borrow.
    for (int steps = 0; steps < 4 && w->stateRecord()[record_byte::SR] == 0; ++steps) {
        w->click(w->instructionButton());
    }
    EXPECT_EQ(w->stateRecord()[1], 0xFF);
    EXPECT_EQ(utf8(w->flagsText()->GetLabel()), "-N-C");
    EXPECT_EQ(w->flagsText()->GetForegroundColour(), viewColours().changedText);
    w->click(w->instructionButton()); // STOP leaves the flags as they are
    EXPECT_EQ(utf8(w->flagsText()->GetLabel()), "-N-C");
    EXPECT_NE(w->flagsText()->GetForegroundColour(), viewColours().changedText);
}

// The mnemonic a line of source or of the listing starts with, labels and comment left out.
std::string mnemonicOf(std::string line) {
    // Cut the comment first, so that a colon inside it is not taken for the end of a label.
    // Without a semicolon find gives npos and the whole line is kept.
    line = line.substr(0, line.find(';'));
    if (const std::size_t colon = line.find(':'); colon != std::string::npos) {
        line = line.substr(colon + 1);
    }
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) {
        return "";
    }
    // When the mnemonic ends the line, find_first_of gives npos and the length becomes huge, which
    // substr cuts to what is left. "loop: addi R1, 1" gives "addi", and "STOP" gives "STOP".
    std::string word = line.substr(start, line.find_first_of(" \t", start) - start);
    // The lambda takes an unsigned char because toupper is undefined for negative values, which a
    // plain char can hold.
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Each pair is two names for one branch, so a source using one spelling still matches a
    // listing using the other.
    return word == "BRZS" ? "BREQ" : word == "BRLO" ? "BRCS" : word;
}

TEST(SourceView, MarksTheLineOfTheFetchedInstructionOfEachExample) {
    child_process sim({KYRSIM_PATH});
    const std::string device = sim.read_line().substr(std::string("kyrsim: board on ").size());
    DebuggerWindow w(device, false, 1000ms);
    for (const auto &entry : std::filesystem::directory_iterator(EXAMPLES_DIR)) {
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        const wxString source = wxString::FromUTF8(path);
        choose(w->asmPicker(), source.utf8_string());
        takeMessages();
        const std::vector<std::string> lines = splitLines(read_file(path));
        SourceEditor *view = w->sourceView();
        ASSERT_EQ(view->sourceLines(), int(lines.size()));
        EXPECT_EQ(view->markedRow(), -1);

        w->click(w->connectButton());
        w->click(w->startButton());
        int steps = 0;
        for (; steps < 40; ++steps) {
            w->click(w->instructionButton());
            const int row = w->highlightedRow();
            if (row == 255) {
                continue;
            }
            ASSERT_GE(view->markedRow(), 0) << "step " << steps;
            const std::string listed = utf8(w->listingGrid()->GetCellValue(row, 0));
            const std::string shown = utf8(view->lineText(view->markedRow()));
            ASSERT_EQ(mnemonicOf(shown), mnemonicOf(listed)) << shown << " / " << listed;
            ASSERT_EQ(utf8(view->addressText(view->markedRow())),
                      utf8(w->listingGrid()->GetRowLabelValue(row)));
            ASSERT_TRUE(view->MarkerGet(view->markedRow()) & (1 << SourceEditor::currentMarker));
        }
    }
}

// A run's end can mark a line while the window's layout has the view squeezed; once the view
// has its height again, the marked line must be in sight.
TEST(SourceView, TheMarkedLineStaysInSightWhenTheViewIsResized) {
    auto *frame = new wxFrame(nullptr, wxID_ANY, "source", wxDefaultPosition, wxSize(500, 400));
    auto *view = new SourceEditor(
        frame, wxColour(255, 197, 0), [](int) { return false; }, [](int) {});
    frame->Show();
    const std::optional<SourceMap> map = SourceMap::parse("00 50\n");
    ASSERT_TRUE(map);
    std::string sixtyLines;
    for (int i = 0; i < 60; ++i) {
        sixtyLines += "NOP\n";
    }
    view->showSource(sixtyLines, *map);
    view->SetSize(wxSize(400, 1));
    pumpEvents(50ms);
    view->markAddress(0);
    ASSERT_EQ(view->markedRow(), 49);
    view->SetSize(wxSize(400, 150));
    pumpEvents(50ms);
    EXPECT_GE(49, view->GetFirstVisibleLine());
    EXPECT_LT(49, view->GetFirstVisibleLine() + view->LinesOnScreen())
        << "first row in sight: " << view->GetFirstVisibleLine();
    frame->Destroy();
}

// No scroll bar across a view whose lines fit it: it would take one of the few lines it shows.
TEST(SourceView, ScrollsAcrossOnlyForALineWiderThanTheView) {
    auto *frame = new wxFrame(nullptr, wxID_ANY, "source", wxDefaultPosition, wxSize(500, 300));
    auto *view = new SourceEditor(
        frame, wxColour(255, 197, 0), [](int) { return false; }, [](int) {});
    frame->Show();
    view->showSource("loop: JMP loop ; short\n", SourceMap());
    pumpEvents(100ms);
    EXPECT_LT(view->GetScrollWidth(), view->GetClientSize().x);
    view->showSource("; " + std::string(300, 'x') + "\n", SourceMap());
    pumpEvents(100ms);
    EXPECT_GT(view->GetScrollWidth(), view->GetClientSize().x);
    frame->Destroy();
}

TEST(SourceView, EmptyForAnImageAndRowsAfterTheProgramDimmed) {
    temp_dir dir;
    write_file(dir.file("p.asm"), "; three words\nLDI R1, 1\n\nST (R0), R0\nSTOP\n");
    DebuggerWindow w("/dev/kyr-none");
    const wxString source = wxString::FromUTF8(dir.file("p.asm"));
    choose(w->asmPicker(), source.utf8_string());
    takeMessages();
    EXPECT_EQ(w->sourceView()->sourceLines(), 5);
    EXPECT_EQ(utf8(w->sourceView()->addressText(3)), "$01");
    EXPECT_EQ(utf8(w->sourceView()->lineText(0)), "; three words");
    const wxColour plain = w->listingGrid()->GetCellTextColour(0, 0);
    EXPECT_EQ(w->listingGrid()->GetCellTextColour(1, 0), plain); // ST (R0), R0 is in the program
    EXPECT_EQ(w->listingGrid()->GetCellTextColour(2, 0), plain);
    EXPECT_NE(w->listingGrid()->GetCellTextColour(3, 0), plain);
    EXPECT_NE(w->listingGrid()->GetCellTextColour(255, 0), plain);

    // A program image has no source: the view empties, the rows after its last word dim.
    std::string image(512, '\0');
    image[0] = '\x28';
    image[5] = '\x01';
    write_file(dir.file("p.bin"), image);
    const wxString binary = wxString::FromUTF8(dir.file("p.bin"));
    choose(w->binPicker(), binary.utf8_string());
    takeMessages();
    EXPECT_EQ(w->sourceView()->sourceLines(), 0);
    EXPECT_FALSE(w->sourceView()->holdsSource()) << "nothing to type into";
    EXPECT_EQ(w->listingGrid()->GetCellTextColour(2, 0), plain);
    EXPECT_NE(w->listingGrid()->GetCellTextColour(3, 0), plain);

    // A source with an error: its lines stay in sight with no addresses, the one in error marked.
    write_file(dir.file("bad.asm"), "STOP\nLDI R9\n");
    choose(w->asmPicker(), dir.file("bad.asm"));
    takeMessages();
    ASSERT_EQ(w->sourceView()->sourceLines(), 2);
    EXPECT_EQ(utf8(w->sourceView()->addressText(0)), "");
    EXPECT_FALSE(w->sourceView()->hasError(0));
    EXPECT_TRUE(w->sourceView()->hasError(1));
}

TEST(SourceView, BreakpointsOnLinesOfCodeAsInTheListing) {
    temp_dir dir;
    // Lines 1 and 3 hold no code; line 2 is address 0, line 4 address 1.
    write_file(dir.file("p.asm"), "; start\nLDI R1, 1\n\nloop: JMP loop\n");
    DebuggerWindow w("/dev/kyr-none");
    const wxString source = wxString::FromUTF8(dir.file("p.asm"));
    choose(w->asmPicker(), source.utf8_string());
    takeMessages();
    SourceEditor *view = w->sourceView();
    const auto click = [&](int margin, int row) {
        wxStyledTextEvent event(wxEVT_STC_MARGINCLICK, view->GetId());
        event.SetEventObject(view);
        event.SetMargin(margin);
        event.SetPosition(view->PositionFromLine(row));
        view->GetEventHandler()->ProcessEvent(event);
    };
    const auto marked = [&](int row) {
        return (view->MarkerGet(row) & (1 << SourceEditor::breakpointMarker)) != 0;
    };

    click(SourceEditor::breakpointMargin, 3); // line 4
    EXPECT_EQ(w->run().breakpoints().size(), 1u);
    EXPECT_TRUE(w->run().hasBreakpoint(1));
    EXPECT_TRUE(marked(3));
    EXPECT_EQ(labelColour(w->listingGrid(), 1), viewColours().breakpointLabel);

    click(SourceEditor::breakpointMargin, 0); // a comment: nothing
    click(SourceEditor::breakpointMargin, 2); // a blank line: nothing
    click(SourceEditor::lineNumberMargin, 1); // the line numbers select, as in any editor
    EXPECT_EQ(w->run().breakpoints().size(), 1u);
    EXPECT_FALSE(marked(0));

    click(SourceEditor::addressMargin, 3); // the address takes it away again
    EXPECT_TRUE(w->run().breakpoints().empty());
    EXPECT_FALSE(marked(3));

    // One set in the listing shows on its line.
    wxGridEvent inListing(w->listingGrid()->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, w->listingGrid(),
                          0, 0);
    w->listingGrid()->GetEventHandler()->ProcessEvent(inListing);
    EXPECT_TRUE(marked(1));

    // Lines typed above it take the breakpoint along; F9 in the editor toggles the cursor's line.
    view->InsertText(0, "; one\n; two\n");
    EXPECT_TRUE(marked(3));
    EXPECT_EQ(view->addressAt(3), 0);
    view->SetFocus();
    pumpEvents(50ms);
    view->GotoLine(5); // loop: JMP loop
    w->command(breakpointId);
    EXPECT_TRUE(w->run().hasBreakpoint(1));
    EXPECT_TRUE(marked(5));
    // On a line with no instruction it sets nothing, and says why.
    view->GotoLine(1);
    w->command(breakpointId);
    EXPECT_FALSE(marked(1));
    EXPECT_EQ(utf8(w.window().GetStatusBar()->GetStatusText(0)),
              "La línea 2 no tiene instrucción en el programa cargado (Ctrl+R ensambla el texto).");
}

// WCAG's contrast ratio of two colours: 1 (none) to 21 (black on white).
double contrast(const wxColour &a, const wxColour &b) {
    const auto luminance = [](const wxColour &c) {
        const auto linear = [](unsigned char v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.Red()) + 0.7152 * linear(c.Green()) + 0.0722 * linear(c.Blue());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The editor paints with the views' table, as the listing beside it does.
TEST(ViewColours, TheEditorPaintsWithTheTable) {
    DebuggerWindow w("/dev/kyr-none");
    SourceEditor *editor = w->sourceView();
    editor->showSource("X: LDI R1, $0A ; c\n.EQU N = 1\n", SourceMap());
    editor->Colourise(0, -1); // as painting would
    const ViewColours &c = viewColours();
    const auto colourAt = [&](const char *token) {
        const int at = editor->GetText().Find(token);
        return editor->StyleGetForeground(editor->GetStyleAt(at));
    };
    EXPECT_EQ(colourAt("LDI"), c.sourceMnemonic);
    EXPECT_EQ(colourAt("R1"), c.sourceRegister);
    EXPECT_EQ(colourAt("$0A"), c.sourceNumber);
    EXPECT_EQ(colourAt("X:"), c.sourceName);
    EXPECT_EQ(colourAt(".EQU"), c.sourceDirective);
    EXPECT_EQ(colourAt("; c"), c.sourceComment);
    EXPECT_EQ(editor->StyleGetBackground(wxSTC_STYLE_DEFAULT), c.rowBackground);
    EXPECT_EQ(editor->StyleGetForeground(wxSTC_STYLE_DEFAULT), c.rowText);
}

} // namespace

// Every text of the views reads on the background it is set with, on a light and on a dark
// theme; the marks stand out from the field they are drawn on.
TEST(ViewColours, EveryTextReadsOnItsBackgroundOnBothThemes) {
    for (const bool dark : {false, true}) {
        const ViewColours c = viewColoursFor(dark);
        const wxColour &field = c.rowBackground; // the theme's own field and grid colour
        const struct {
            const char *name;
            wxColour text, background;
            double least;
        } pairs[] = {
            {"row", c.rowText, c.rowBackground, 7.0},
            {"current row", c.currentRowText, c.currentRowBackground, 7.0},
            {"change mark", c.changedText, field, 4.5},
            {"register", c.registerText, c.registerBackground, 7.0},
            {"register change mark", c.registerChangedText, c.registerBackground, 4.5},
            {"breakpoint label", c.breakpointLabelText, c.breakpointLabel, 4.5},
            {"error row", c.errorRowText, c.errorRowBackground, 7.0},
            {"error label", c.errorLabelText, c.errorLabel, 4.5},
            {"device input row", c.ioInputText, c.ioInputBackground, 4.5},
            {"device output row", c.ioOutputText, c.ioOutputBackground, 4.5},
            {"refused input", c.badInputText, c.badInputBackground, 7.0},
            {"idle signal", c.signalOff, field, 7.0},
            // Stock red on white, as the light theme always had it.
            {"active signal", c.signalOn, field, 3.9},
            {"SP frame", c.spFrame, field, 3.0},
            {"MAR frame", c.marFrame, field, 3.0},
            // Dimmed on purpose, yet legible.
            {"rows past the program", c.dimmedText, field, 2.5},
            {"editor's error note", c.errorNoteText, c.errorNoteBackground, 4.5},
            {"editor's warning note", c.warningNoteText, c.warningNoteBackground, 4.5},
            // Squiggles are lines, not text.
            {"error squiggle", c.errorSquiggle, field, 3.0},
            {"warning squiggle", c.warningSquiggle, field, 3.0},
        };
        for (const auto &p : pairs) {
            EXPECT_GE(contrast(p.text, p.background), p.least)
                << p.name << (dark ? " on the dark theme" : " on the light theme");
        }
        // The editor's tokens, on its field and on its current line.
        const std::pair<const char *, wxColour> tokens[] = {
            {"mnemonic", c.sourceMnemonic},     {"register", c.sourceRegister},
            {"number", c.sourceNumber},         {"name", c.sourceName},
            {"directive", c.sourceDirective},   {"comment", c.sourceComment},
            {"unexpected", c.sourceUnexpected},
        };
        for (const auto &[what, colour] : tokens) {
            EXPECT_GE(contrast(colour, field), 4.5) << what << (dark ? " dark" : " light");
            EXPECT_GE(contrast(colour, c.sourceCurrentLine), 4.5)
                << what << " on the current line" << (dark ? " dark" : " light");
        }
        // A mark differs from the plain text beside it.
        EXPECT_NE(c.changedText, c.rowText);
        EXPECT_NE(c.currentRowBackground, c.rowBackground);
    }
    // The light theme keeps the colours the debugger always had.
    const ViewColours light = viewColoursFor(false);
    EXPECT_EQ(light.rowBackground, wxColour(255, 255, 255));
    EXPECT_EQ(light.currentRowBackground, wxColour(255, 197, 0));
    EXPECT_EQ(light.registerBackground, wxColour(255, 255, 128));
    EXPECT_EQ(light.ioInputBackground, wxColour(32, 48, 255));
    EXPECT_EQ(light.ioOutputBackground, wxColour(32, 255, 92));
    EXPECT_EQ(light.signalOn, *wxRED);
    EXPECT_EQ(light.signalOff, *wxBLACK);
}

// Run under a dark GTK theme (ctest's ViewsOnADarkTheme): the listing's and the source's rows,
// marked or not, the register fields, changed or not, and the signals' labels all read.
TEST(DarkTheme, EveryViewReadsItsText) {
    if (!darkTheme()) {
        GTEST_SKIP() << "a light theme";
    }
    FakeBoard board;
    board.answerEverything(distinctRecordPayload(0x3C, 11));
    temp_dir dir;
    write_file(dir.file("p.asm"), "LDI R1, 1\nLDI R2, 2\nST (R0), R1\nSTOP\n");
    DebuggerWindow w(board.device());
    choose(w->asmPicker(), dir.file("p.asm"));
    takeMessages();
    w->click(w->connectButton());
    pumpEvents(200ms);
    const auto expectReads = [](const wxColour &text, const wxColour &background,
                                const std::string &what) {
        EXPECT_GE(contrast(text, background), 4.5) << what;
    };
    wxGrid *listing = w->listingGrid();
    for (int row = 0; row < 8; ++row) {
        expectReads(listing->GetCellTextColour(row, 0), listing->GetCellBackgroundColour(row, 0),
                    "listing row " + std::to_string(row));
    }
    // The editor's token styles (plain text to unexpected characters) on its background.
    SourceEditor *source = w->sourceView();
    for (int style = 0; style <= 8; ++style) {
        expectReads(source->StyleGetForeground(style), source->StyleGetBackground(style),
                    "source style " + std::to_string(style));
    }
    for (wxTextCtrl *field : w->registerFields()) {
        expectReads(field->GetForegroundColour(), field->GetBackgroundColour(),
                    utf8(field->GetName()) + " " + utf8(field->GetValue()));
    }
    for (wxCheckBox *check : {w->wregCheck(), w->ipcCheck(), w->rspCheck(), w->op0Check()}) {
        EXPECT_GE(contrast(check->GetForegroundColour(), check->GetParent()->GetBackgroundColour()),
                  3.9)
            << utf8(check->GetLabel());
    }
}
