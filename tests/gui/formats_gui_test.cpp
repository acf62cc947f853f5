// The values as the student chooses to read them, and the grid's and the history's own words:
// the fields' and the memory tips' formats from their context menus, the reasons a cell entry
// is refused, the history's order and columns, and grids that scroll by whole rows.
#include "debugger/windows/history_window.h"
#include "tests/gui/gui_support.h"
#include "tests/support/fake_board.h"
#include "tests/support/files.h"

#include <wx/fileconf.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

namespace {

using namespace std::chrono_literals;

// Right-clicks `target` as the user does and picks the menu's `item`-th entry (from 1) with the
// keys, as the menu's own loop runs.
void pickFromContextMenu(wxWindow *target, int item) {
    // The simulated mouse acts on the real screen, so another window on top would get the click
    // instead.
    wxGetTopLevelParent(target)->Raise();
    pumpEvents(200ms);
    wxUIActionSimulator mouse;
    // A point 8 pixels from the left edge and halfway down, turned into screen coordinates as the
    // simulator needs them.
    mouse.MouseMove(target->ClientToScreen(wxPoint(8, target->GetClientSize().y / 2)));
    pumpEvents(100ms);
    wxTimer keys;
    // The first Down lands on the first entry, so `item` presses reach the `item`-th: 3 means Down
    // three times, then Return.
    keys.Bind(wxEVT_TIMER, [item](wxTimerEvent &) {
        wxUIActionSimulator press;
        for (int i = 0; i < item; ++i) {
            press.Char(WXK_DOWN);
        }
        press.Char(WXK_RETURN);
    });
    // Started before the click: once the menu is open its own loop runs, and the code after the
    // click may not go on until it closes. The delay gives the menu time to appear.
    keys.StartOnce(400);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    // Longer than the timer's 400 ms, so the keys are pressed and the choice handled before
    // `keys`, a local, is destroyed.
    pumpEvents(800ms);
}

// A shown window connected to a fake board whose bytes read differently in each format: PC $0A is
// 10, AC and address $31 hold $FD, which is 253 or -3, and IR is $8F01.
struct ConnectedWindow {
    ConnectedWindow() : w(board.device()) {
        record[record_byte::PC] = 0x0A;
        record[record_byte::AC] = 0xFD;
        record[record_byte::IR_HIGH] = 0x8F;
        record[record_byte::IR_LOW] = 0x01;
        data[0x31] = 0xFD;
        // Set before "Conectar" is clicked, so that the first state the window reads already has
        // these values.
        board.answerEverything(payloadOf(data, record));
        w.window().Show();
        w->click(w->connectButton());
        pumpEvents(200ms);
    }
    // Declared before the window, which is built from board.device() and must be destroyed before
    // the board.
    FakeBoard board;
    DataMemoryImage data{};
    StateRecord record{};
    DebuggerWindow w;
};

TEST(NumberFormats, AFieldsContextMenuChangesThatFieldOnly) {
    ConnectedWindow c;
    DebuggerWindow &w = c.w;
    wxTextCtrl *pc = w->pcText();
    EXPECT_EQ(utf8(pc->GetValue()), "$0A"); // the form's own look
    EXPECT_EQ(utf8(w->irText()->GetValue()), "$8F01");
    // The width made for two hexadecimal digits, the measure for the later checks that a field
    // grows and comes back.
    const int madeWidth = pc->GetSize().x;

    // Hexadecimal, entry 1, comes last: the loop then also tests the way back from the widest text
    // to the first width.
    const struct {
        int item;
        const char *pc;
    } choices[] = {{2, "10"}, {3, "+10"}, {4, "00001010"}, {1, "$0A"}};
    for (const auto &choice : choices) {
        SCOPED_TRACE(choice.pc);
        pickFromContextMenu(pc, choice.item);
        EXPECT_EQ(utf8(pc->GetValue()), choice.pc);
        EXPECT_EQ(utf8(w->acText()->GetValue()), "$FD") << "another field keeps its format";
        // The field holds its text: wider for binary, as made for hexadecimal.
        EXPECT_GE(pc->GetClientSize().x, pc->GetTextExtent(pc->GetValue()).x);
        if (choice.item == 1) {
            EXPECT_EQ(pc->GetSize().x, madeWidth);
        }
    }

    // IR is signed over its 16 bits: $8F01 is 36609, and 36609 - 65536 gives -28927.
    pickFromContextMenu(w->irText(), 3);
    EXPECT_EQ(utf8(w->irText()->GetValue()), "-28927");
    pickFromContextMenu(w->acText(), 4);
    EXPECT_EQ(utf8(w->acText()->GetValue()), "11111101");
    EXPECT_GT(w->acText()->GetSize().x, madeWidth);
    // A step keeps the formats chosen.
    c.record[record_byte::AC] = 0x03;
    // The board gets the new record before the step, whose answer then brings AC as 3: eight
    // binary digits, 00000011, if the format was kept.
    c.board.answerEverything(payloadOf(c.data, c.record));
    w->click(w->cycleButton());
    EXPECT_EQ(utf8(w->acText()->GetValue()), "00000011");
    // The last entry puts every field back in hexadecimal, at its width.
    pickFromContextMenu(w->acText(), 5);
    EXPECT_EQ(utf8(w->acText()->GetValue()), "$03");
    // The menu was opened on AC, yet IR, last read as signed, must be back in hexadecimal too.
    EXPECT_EQ(utf8(w->irText()->GetValue()), "$8F01");
    EXPECT_EQ(w->acText()->GetSize().x, madeWidth);
    EXPECT_EQ(takeMessages(), std::vector<recorded_message>{});
}

TEST(NumberFormats, TheGridsContextMenuChoosesHowItsTipsReadACell) {
    ConnectedWindow c;
    DebuggerWindow &w = c.w;
    EXPECT_EQ(utf8(w->dataMarks()->toolTip(0x31)), "Valor con signo: -3"); // as before
    // The cells are a child window of the grid, apart from the labels; the right-click has to land
    // there.
    wxWindow *cells = w->dataGrid()->GetGridWindow();
    // Signed is the format at the start, so it is tried last: coming after binary, it has to be a
    // real change.
    const struct {
        int item;
        const char *tip;
    } choices[] = {{1, "Valor hexadecimal: $FD"},
                   {2, "Valor decimal: 253"},
                   {4, "Valor binario: 0b11111101"},
                   {3, "Valor con signo: -3"}};
    for (const auto &choice : choices) {
        pickFromContextMenu(cells, choice.item);
        EXPECT_EQ(utf8(w->dataMarks()->toolTip(0x31)), choice.tip);
    }
    // The grid's cells keep their specified texts.
    EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(0x31, 0)), "FD");
    // The decimal column still says 253 while the tip, back to signed, says -3: the choice touches
    // the tips alone.
    EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(0x31, 1)), "253");
}

TEST(NumberFormats, TheChoicesAreRemembered) {
    temp_dir dir;
    const wxString stored = wxString::FromUTF8(dir.file("settings.conf"));
    {
        // The inner block destroys this window and its settings before the second pair is made, so
        // what the second one knows has come through the file.
        wxFileConfig config("DebugKYR", "KYR", stored, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        DebuggerWindow w("/dev/kyr-none");
        w.window().rememberSettings(config, false, false);
        w->valueFormats()->setFieldFormat(1, NumberFormat::binary); // R1
        w->valueFormats()->setMemoryFormat(NumberFormat::hex);
        w->settings()->save();
    }
    wxFileConfig config("DebugKYR", "KYR", stored, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    DebuggerWindow w("/dev/kyr-none");
    w.window().rememberSettings(config, false, false);
    EXPECT_EQ(w->valueFormats()->fieldFormat(1), NumberFormat::binary);
    // A field nobody changed: restoring R1's format must not spill over to the others.
    EXPECT_EQ(w->valueFormats()->fieldFormat(0), NumberFormat::hex);
    EXPECT_EQ(w->valueFormats()->memoryFormat(), NumberFormat::hex);
    // Beyond the stored choice, the tip itself must use it, with no visit to the menu in this
    // window.
    EXPECT_EQ(utf8(w->dataMarks()->toolTip(0)), "Valor hexadecimal: $00");
}

// Stands for the user's typing: SetCellValue sends no event, so the change is announced by hand,
// with the text already in the cell for the handler to read.
void editCell(DebuggerWindow &w, int row, int column, const std::string &typed) {
    w->dataGrid()->SetCellValue(row, column, wxString::FromUTF8(typed));
    wxGridEvent event(w->dataGrid()->GetId(), wxEVT_GRID_CELL_CHANGED, w->dataGrid(), row, column);
    w->dataGrid()->GetEventHandler()->ProcessEvent(event);
}

TEST(DataGridEntries, TheStatusLineSaysWhyAndANegativeDecimalIsTaken) {
    DebuggerWindow w("/dev/kyr-none");
    w->session().editData(0x1F, 0x11);
    const std::string hexRule = "; en «Hex» escriba dos cifras hexadecimales, de 00 a FF.";
    const std::string decRule = "; en «Dec» escriba de 0 a 255, o de -128 a -1 (con signo).";
    // The rows share one window and run in order: after a refused entry the byte is the one last
    // accepted. So $11 survives "300", "-5" makes it $FB (256 - 5 = 251), and "-128" makes it $80.
    // An accepted negative stays as typed in "Dec", but the next refusal writes the byte back
    // unsigned, as 251 or 128.
    const struct {
        int column;
        const char *typed;
        std::string status; // empty: accepted
        unsigned byte;      // afterwards
        const char *hex, *dec;
    } cases[] = {
        {1, "300", "Dato no válido en $1F: «300» no cabe en un byte" + decRule, 0x11, "11", "17"},
        {1, "-5", "", 0xFB, "FB", "-5"},
        {0, "zz", "Dato no válido en $1F: «zz» no es hexadecimal" + hexRule, 0xFB, "FB", "251"},
        {0, "1FF", "Dato no válido en $1F: «1FF» no cabe en un byte" + hexRule, 0xFB, "FB", "251"},
        {1, "zz", "Dato no válido en $1F: «zz» no es un número decimal" + decRule, 0xFB, "FB",
         "251"},
        {1, "-128", "", 0x80, "80", "-128"},
        {1, "-129", "Dato no válido en $1F: «-129» no cabe en un byte" + decRule, 0x80, "80",
         "128"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        w.window().SetStatusText("", 0);
        editCell(w, 0x1F, c.column, c.typed);
        EXPECT_EQ(statusLine(w), c.status);
        EXPECT_EQ(w->dataImage()[0x1F], c.byte);
        EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(0x1F, 0)), c.hex);
        EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(0x1F, 1)), c.dec);
    }
    EXPECT_EQ(utf8(w->dataMarks()->toolTip(0x1F)), "Valor con signo: -128");

    // A save says so where a failed one would have had its box.
    temp_dir dir;
    // The name has no extension: the file must be written as mem.bin, and the status line must
    // give that full name.
    nextSavePath() = wxString::FromUTF8(dir.file("mem"));
    w->click(w->saveDataButton());
    EXPECT_EQ(statusLine(w), "Memoria de datos guardada en " + dir.file("mem.bin"));
    EXPECT_EQ(read_file(dir.file("mem.bin"))[0x1F], '\x80');
    EXPECT_EQ(takeMessages(),
              (std::vector<recorded_message>{{"save dialog", "Guardar Memoria de Datos Archivos "
                                                             "BIN (*.bin)|*.bin"}}));
}

TEST(HistoryWindow, WritesFirstAndColumnsAsWideAsTheirRows) {
    temp_dir dir;
    write_file(dir.file("store.asm"), "LDI R1, 42\nLDI R2, 1\nSTS $40, R1\nSTOP\n");
    DebuggerWindow w(BoardLink::builtinDevice);
    choose(w->asmPicker(), dir.file("store.asm"));
    takeMessages();
    w->click(w->connectButton());
    w->click(w->startButton());
    w->command(historyId);
    // One step for each instruction before STOP, so the store is the third row, index 2.
    for (int i = 0; i < 3; ++i) {
        w->click(w->instructionButton());
    }
    pumpEvents(300ms);
    auto *list = static_cast<wxListCtrl *>(w->historyWindow()->list());
    ASSERT_EQ(list->GetItemCount(), 3);
    // The store's row, longer than the list was wide at first.
    const std::string store = utf8(list->GetItemText(2, 3));
    // R1 holds 42, which is $2A, and AC still holds the 1 of the second LDI. rfind with position 0
    // compares only the beginning, so the value after IR is left open.
    EXPECT_EQ(store.rfind("M[$40] 00→2A, AC 01→2A, PC 02→03, MAR 00→40, MDR 00→2A, IR ", 0), 0u)
        << store;
    for (int column = 0; column < 4; ++column) {
        for (long row = 0; row < list->GetItemCount(); ++row) {
            // Strictly wider than the text, in every column and row: an equal width would leave no
            // room for the cell's margin.
            EXPECT_GT(list->GetColumnWidth(column),
                      list->GetTextExtent(list->GetItemText(row, column)).x)
                << column << " " << row;
        }
    }
    int columnsWidth = 0;
    for (int column = 0; column < 4; ++column) {
        columnsWidth += list->GetColumnWidth(column);
    }
    // With the sum inside the client area, no column is hidden behind a horizontal scroll.
    EXPECT_LE(columnsWidth, list->GetClientSize().x) << "the window widens with its columns";
    // The columns fit rows that come later, and none narrows.
    const int changesWidth = list->GetColumnWidth(3);
    // Steps the STOP, whose row comes after the columns were fitted to the long one; a shorter row
    // must not shrink them.
    w->click(w->instructionButton());
    pumpEvents(300ms);
    EXPECT_GE(list->GetColumnWidth(3), changesWidth);
    EXPECT_EQ(takeMessages(), std::vector<recorded_message>{});
}

// Where the grid's first row starts, in pixels from the top of its cells.
int scrolledBy(wxGrid *grid) {
    return grid->CalcUnscrolledPosition(wxPoint(0, 0)).y;
}

// Compares in the grid's unscrolled coordinates, as CellToRect gives them. GetBottom is the row's
// last pixel, hence the strict <: a 20-pixel row 3 spans 60 to 79, and with the grid scrolled by
// 60 it is whole if the cells are at least 20 high.
bool wholeRowSeen(wxGrid *grid, int row) {
    const wxRect cell = grid->CellToRect(row, 0);
    const int top = scrolledBy(grid);
    return cell.GetTop() >= top &&
           cell.GetBottom() < top + grid->GetGridWindow()->GetClientSize().y;
}

TEST(WholeRows, NoRowStaysHalfUnderTheLabelsAfterAScroll) {
    DebuggerWindow w("/dev/kyr-none");
    w.window().Show();
    pumpEvents(200ms);
    temp_dir dir;
    std::string source;
    // Makes 121 rows with the STOP, enough for the listing to have to scroll; the operands stay
    // below 120 and so fit a byte.
    for (int line = 0; line < 120; ++line) {
        source += "LDI R1, " + std::to_string(line % 200) + "\n";
    }
    write_file(dir.file("long.asm"), source + "STOP\n");
    choose(w->asmPicker(), dir.file("long.asm"));
    takeMessages();
    pumpEvents(100ms);
    for (wxGrid *grid : {w->listingGrid(), w->dataGrid()}) {
        const int rowHeight = grid->GetRowSize(0);
        const int last = grid->GetNumberRows() - 1;
        // Long jumps both ways, neighbouring rows one step apart, and both ends. MakeCellVisible
        // scrolls no further than it must, so going down it tends to align the row's bottom, which
        // is where a part row could stay at the top.
        for (const int row : {40, 3, last - 55, last - 54, last - 56, last, 0}) {
            SCOPED_TRACE(row);
            grid->MakeCellVisible(row, 0);
            pumpEvents(20ms);
            // Rows share one height, so an offset that is a multiple of it puts a row's start
            // exactly under the labels.
            EXPECT_EQ(scrolledBy(grid) % rowHeight, 0);
            EXPECT_TRUE(wholeRowSeen(grid, row));
        }
        // The scroll bar's steps, down and up, as its arrows and the wheel give them.
        for (const wxEventType step : {wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_LINEDOWN,
                                       wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_LINEUP}) {
            // Sent to the grid as events, so its own scroll handling runs without a real mouse or
            // scroll bar.
            wxScrollWinEvent scroll(step, 0, wxVERTICAL);
            scroll.SetEventObject(grid);
            grid->GetEventHandler()->ProcessEvent(scroll);
            pumpEvents(20ms);
            EXPECT_EQ(scrolledBy(grid) % rowHeight, 0);
        }
        // Row 0 was shown last before the steps, and these go down further than up. At offset 0
        // the checks above would hold even if no step had moved the grid.
        EXPECT_GT(scrolledBy(grid), 0);
    }
    // The listing's mark brings its row into sight whole.
    w.window().markCurrentRow(100);
    // The steps left the listing near its top, so the mark itself has to scroll to row 100.
    EXPECT_TRUE(wholeRowSeen(w->listingGrid(), 100));
    w.window().Hide();
}

} // namespace
