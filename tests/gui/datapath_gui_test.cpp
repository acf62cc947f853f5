// The datapath picture window inside the debugger.
#include "debugger/datapath/ventana_imagen.h"
#include "debugger/views/source_editor.h"
#include "present/datapath/datapath_picture.h"
#include "tests/gui/gui_support.h"
#include "tests/support/fake_board.h"
#include "tests/support/picture_text.h"

#include <wx/display.h>

namespace {

using namespace std::chrono_literals;

Rgb shownAt(const VentanaImagen *window, std::size_t region) {
    const wxImage &picture = window->shownPicture();
    // The first pixel of the region in the stored picture.
    const RegionIndex index(datapathPixels, datapathWidth, datapathHeight);
    const std::uint32_t offset = index.pixelsOf(region).front();
    const unsigned char *data = picture.GetData();
    return {data[offset], data[offset + 1], data[offset + 2]};
}

TEST(DatapathWindow, HiddenAtStartShownByTheButtonHiddenByClose) {
    DebuggerWindow w("/dev/kyr-none");
    VentanaImagen *picture = w->datapathWindow();
    EXPECT_FALSE(picture->IsShown());
    EXPECT_EQ(picture->GetTitle(), "Unidad de Procesado de Datos ");
    EXPECT_EQ(picture->GetMinClientSize(), wxSize(701, 332)); // 70% of the picture
    EXPECT_EQ(shownAt(picture, 23), (Rgb{0, 0, 0}));
    EXPECT_EQ(shownAt(picture, 0), (Rgb{0, 0, 0}));
    w->click(w->datapathButton());
    pumpEvents(100ms); // mapped on the screen, as before any click of its close button
    EXPECT_TRUE(picture->IsShown());
    EXPECT_FALSE(picture->Close()); // vetoed
    pumpEvents(30ms);
    EXPECT_FALSE(picture->IsShown());
    w->click(w->datapathButton());
    EXPECT_TRUE(picture->IsShown());
}

TEST(DatapathWindow, FollowsEveryStateReadAndCheckBoxClick) {
    FakeBoard board;
    bytes payload(288, 0);
    payload[data_memory_size + record_byte::SIGNALS_1] = 0x04; // Rpc: PC drives the bus
    board.answerEverything(payload);
    DebuggerWindow w(board.device());
    w->click(w->connectButton());
    const VentanaImagen *picture = w->datapathWindow();
    EXPECT_FALSE(picture->IsShown()); // updated all the same
    const Rgb green = {0, 255, 0}, black = {0, 0, 0}, red = {255, 1, 1};
    EXPECT_EQ(shownAt(picture, 18), green);
    EXPECT_EQ(shownAt(picture, 22), green);
    EXPECT_EQ(shownAt(picture, 26), green);
    EXPECT_EQ(shownAt(picture, 28), black);                      // AC does not drive the bus
    EXPECT_EQ(shownAt(picture, datapath_line::busToMar), black); // the MAR does not load
    EXPECT_EQ(shownAt(picture, 23), red);
    EXPECT_EQ(shownAt(picture, 24), black); // no memory access
    EXPECT_EQ(shownAt(picture, 6), black);

    payload[data_memory_size + record_byte::SIGNALS_1] = 0x09; // fetch
    board.answerEverything(payload);
    w->click(w->cycleButton());
    EXPECT_EQ(shownAt(picture, 6), green);
    EXPECT_EQ(shownAt(picture, 16), green);
    EXPECT_EQ(shownAt(picture, 22), black);
    w->clickCheck(w->wregCheck());
    EXPECT_EQ(shownAt(picture, 0), black);
}

TEST(DatapathWindow, FloatsAndOpensBesideTheRegisters) {
    DebuggerWindow w("/dev/kyr-none");
    // Cut short above the source view, the window leaves room below it on a 1000 pixel screen.
    w.window().SetSize(0, 0, 1280, w->sourceView()->GetParent()->GetPosition().y);
    w.window().Show();
    pumpEvents(100ms);
    VentanaImagen *picture = w->datapathWindow();
    EXPECT_TRUE(picture->HasFlag(wxFRAME_FLOAT_ON_PARENT));
    w->click(w->datapathButton());
    pumpEvents(100ms);
    const wxRect registers = w->registersOnScreen();
    const wxRect shown = picture->GetScreenRect();
    const wxRect screen = wxDisplay(&w.window()).GetClientArea();
    EXPECT_TRUE(screen.Contains(shown)) << shown.x << "," << shown.y;
    // Where the screen has room beside or below the main window, the registers stay in sight; a
    // small screen cannot spare it.
    const wxRect main = w.window().GetScreenRect();
    if (screen.GetBottom() - main.GetBottom() >= shown.height ||
        screen.GetRight() - main.GetRight() >= shown.width) {
        EXPECT_FALSE(shown.Intersects(registers)) << shown.x << "," << shown.y;
    }
    w.window().Hide();
}

TEST(DatapathWindow, ValuesAreTheStateRecords) {
    FakeBoard board;
    board.answerEverything(distinctRecordPayload(0x30, 7));
    DebuggerWindow w(board.device());
    const VentanaImagen *picture = w->datapathWindow();
    // Before the first state read no value is written.
    EXPECT_EQ(textInPicture(picture->shownPicture().GetData(), valueTags[0]), "???");
    w->click(w->connectButton());
    const StateRecord &record = w->stateRecord();
    const struct {
        const char *name;
        wxTextCtrl *field;
    } fields[] = {{"BUS_C", w->busCText()},     {"ALU_A", w->aluAText()}, {"ALU_B", w->aluBText()},
                  {"ALU_OUT", w->aluOutText()}, {"AC", w->acText()},      {"SP", w->spText()},
                  {"PC", w->pcText()},          {"MDR", w->mdrText()},    {"MAR", w->marText()},
                  {"IR", w->irText()}};
    ASSERT_EQ(std::size(fields), valueTags.size());
    for (const ValueTag &tag : valueTags) {
        const auto *f = std::find_if(std::begin(fields), std::end(fields), [&](const auto &f) {
            return tag.name == std::string(f.name);
        });
        ASSERT_NE(f, std::end(fields)) << tag.name;
        // The picture says what the register field says.
        EXPECT_EQ(textInPicture(picture->shownPicture().GetData(), tag), utf8(f->field->GetValue()))
            << tag.name;
    }
    EXPECT_EQ(record[13], 0x30 + 7 * 13);
}

} // namespace
