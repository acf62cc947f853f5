// The windows on a real screen: every control of the main window visible, the micro-operation
// line whole, the datapath picture whole, extra room for the grids. CTest also runs these under
// a window manager on a 1366 x 768 screen (with_window_manager.sh), where title bars take room.
#include "debugger/datapath/ventana_imagen.h"
#include "debugger/views/source_editor.h"
#include "debugger/windows/history_window.h"
#include "debugger/windows/remembered_settings.h"
#include "present/datapath/datapath_values.h"
#include "present/micro_operation.h"
#include "tests/gui/gui_support.h"
#include "tests/support/fake_board.h"
#include "tests/support/files.h"
#include "tests/support/picture_text.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statbox.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <gtk/gtk.h>

namespace {

using namespace std::chrono_literals;

// The client area in screen coordinates.
wxRect clientOnScreen(wxWindow *window) {
    return wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
}

// Every control inside the frame, with the grids' inner windows left out: the grids themselves
// stand for them. Static boxes are left out too: GTK reports their frame below their label, so
// their sizers' rectangles are checked instead (see the micro-operation test).
std::vector<wxWindow *> controls(wxWindow *top) {
    std::vector<wxWindow *> found;
    std::function<void(wxWindow *)> visit = [&](wxWindow *w) {
        for (wxWindow *child : w->GetChildren()) {
            if (child->IsTopLevel()) {
                continue;
            }
            // The splitter and its two panes hold the controls; they are no controls themselves.
            const bool pane = child->IsKindOf(wxCLASSINFO(wxSplitterWindow)) ||
                              child->GetParent()->IsKindOf(wxCLASSINFO(wxSplitterWindow));
            if (!child->IsKindOf(wxCLASSINFO(wxStaticBox)) && !pane) {
                found.push_back(child);
            }
            if (!child->IsKindOf(wxCLASSINFO(wxGrid))) {
                visit(child);
            }
        }
    };
    visit(top);
    return found;
}

std::string describe(wxWindow *w) {
    const wxRect r = w->GetScreenRect();
    return utf8(wxString(w->GetClassInfo()->GetClassName()) + " \"" + w->GetLabel() + "\" " +
                wxString::Format("%d,%d %dx%d", r.x, r.y, r.width, r.height));
}

// Where a control lies in its frame's client area: a window manager may move the frame.
wxRect inClient(wxWindow *frame, wxWindow *control) {
    wxRect rect = control->GetScreenRect();
    rect.SetPosition(frame->ScreenToClient(rect.GetPosition()));
    return rect;
}

int visibleRows(wxGrid *grid) {
    return grid->GetGridWindow()->GetClientSize().y / grid->GetDefaultRowSize();
}

// What the window shows in its client area, read from the screen.
wxImage clientPixels(wxWindow *window) {
    wxClientDC from(window);
    const wxSize size = window->GetClientSize();
    wxBitmap picture(size.x, size.y, 24);
    wxMemoryDC memory(picture);
    memory.Blit(0, 0, size.x, size.y, &from, 0, 0);
    memory.SelectObject(wxNullBitmap);
    return picture.ConvertToImage();
}

// The picture fills the client area with its aspect kept, the bands beside it in the window's
// background, and every value is legible where the scaled picture has room for it.
void expectPictureFillsTheClientArea(VentanaImagen *picture, const StateRecord &record) {
    const wxSize client = picture->GetClientSize();
    const wxRect area = picture->pictureArea();
    const double scale = picture->pictureScale();
    SCOPED_TRACE(wxString::Format("client %dx%d, picture at %d,%d %dx%d", client.x, client.y,
                                  area.x, area.y, area.width, area.height)
                     .utf8_string());
    EXPECT_TRUE(area.width == client.x || area.height == client.y || scale == 1.0);
    EXPECT_NEAR(area.width, datapathWidth * scale, 1.0);
    EXPECT_NEAR(area.height, datapathHeight * scale, 1.0);
    EXPECT_LE(std::abs(area.x * 2 + area.width - client.x), 1); // centred
    EXPECT_LE(std::abs(area.y * 2 + area.height - client.y), 1);
    picture->Raise();
    pumpEvents(300ms);
    const wxImage shown = clientPixels(picture);
    for (const ValueTag &tag : valueTags) {
        const PicturePoint at = valuePlace(tag, scale);
        const std::string text = valueText(tag, record);
        EXPECT_EQ(
            textAt(shown.GetData(), client.x, {area.x + at.x, area.y + at.y}, int(text.size())),
            text)
            << tag.name;
    }
    const wxColour background = picture->GetBackgroundColour();
    const wxPoint band =
        area.x > 0 ? wxPoint(area.x / 2, client.y / 2) : wxPoint(client.x / 2, area.y / 2);
    if (area.x > 0 || area.y > 0) {
        EXPECT_EQ(wxColour(shown.GetRed(band.x, band.y), shown.GetGreen(band.x, band.y),
                           shown.GetBlue(band.x, band.y)),
                  background);
    }
}

// First of its suite: the window manager frames the datapath window for the first time in the
// process, as when the debugger starts, and the toolkit learns the title bar's height only then.
TEST(ScreenLayout, DatapathOpensClearOfTheRegistersAndScalesWithItsWindow) {
    FakeBoard board;
    board.answerEverything(distinctRecordPayload(0x3C, 11));
    DebuggerWindow w(board.device());
    pumpEvents(300ms);
    w->click(w->connectButton());
    VentanaImagen *picture = w->datapathWindow();
    EXPECT_EQ(picture->GetMinClientSize(), wxSize(701, 332)); // 70% of the picture
    w->click(w->datapathButton());
    pumpEvents(500ms);
    const wxRect registers = w->registersOnScreen();
    // The main window leaves such a place on this screen: above the registers, left of the
    // listing, if not beside the main window.
    const wxRect shown = picture->GetScreenRect();
    EXPECT_TRUE(wxDisplay(&w.window()).GetClientArea().Contains(shown));
    EXPECT_FALSE(shown.Intersects(registers)) << describe(picture);
    EXPECT_FALSE(shown.Intersects(w->listingGrid()->GetScreenRect())) << describe(picture);
    EXPECT_GE(picture->pictureScale(), 0.7);
    expectPictureFillsTheClientArea(picture, w->stateRecord());

    // The user's resize rescales it: narrower, then lower.
    for (const wxSize &size : {wxSize(760, 420), wxSize(900, 340)}) {
        const double before = picture->pictureScale();
        picture->SetClientSize(size);
        pumpEvents(500ms, [&] { return picture->GetClientSize() == size; });
        EXPECT_NE(picture->pictureScale(), before);
        expectPictureFillsTheClientArea(picture, w->stateRecord());
    }
}

TEST(ScreenLayout, MainWindowKeepsItsFrameAndShowsEveryControl) {
    DebuggerWindow w("/dev/kyr-none");
    pumpEvents(300ms);
    Interfaz_Debug &frame = w.window();
    EXPECT_EQ(frame.GetSize().x, 1280);
    EXPECT_GE(frame.GetSize().y, 496);
    EXPECT_LE(frame.GetSize().y, 740);
    EXPECT_EQ(w->dataGrid()->GetSize().x, 195);
    EXPECT_EQ(wxWindow::FindFocus(), w->portText()) << "the keys go to the form's first field";
    // The toolbar and the status line lie outside the client area, inside the frame.
    const wxRect client = clientOnScreen(&frame);
    const wxRect frameRect = frame.GetScreenRect();
    const wxRect screen = wxDisplay(&frame).GetGeometry();
    const std::vector<wxWindow *> bars = {frame.GetToolBar(), frame.GetStatusBar()};
    for (wxWindow *bar : bars) {
        EXPECT_TRUE(frameRect.Contains(bar->GetScreenRect())) << describe(bar);
        EXPECT_FALSE(client.Intersects(bar->GetScreenRect())) << describe(bar);
    }
    for (wxWindow *control : controls(&frame)) {
        wxWindow *area = control;
        while (area->GetParent() != &frame) {
            area = area->GetParent();
        }
        const bool onBar = std::find(bars.begin(), bars.end(), area) != bars.end();
        const wxRect room = onBar ? area->GetScreenRect() : client;
        EXPECT_TRUE(room.Contains(control->GetScreenRect())) << describe(control);
        EXPECT_TRUE(screen.Contains(control->GetScreenRect())) << describe(control);
    }
}

TEST(ScreenLayout, LongestSentenceStandsWholeInsideItsBox) {
    FakeBoard board;
    bytes payload(data_memory_size, 0);
    const StateRecord longest = longestSentenceRecord();
    payload.insert(payload.end(), longest.begin(), longest.end());
    board.answerEverything(payload);
    DebuggerWindow w(board.device());
    w->click(w->connectButton()); // the state read brings the record
    ASSERT_EQ(w->stateRecord(), longest);
    pumpEvents(300ms);
    wxStaticText *label = w->microInstructionLabel();
    ASSERT_EQ(label->GetLabel().size(), longestMicroOperation);
    EXPECT_GE(label->GetSize().x, label->GetBestSize().x);
    EXPECT_GE(label->GetSize().y, label->GetBestSize().y);
    wxSizer *box = label->GetContainingSizer();
    ASSERT_TRUE(dynamic_cast<wxStaticBoxSizer *>(box));
    const wxRect boxRect(w.window().ClientToScreen(box->GetPosition()), box->GetSize());
    EXPECT_TRUE(boxRect.Contains(label->GetScreenRect())) << describe(label);
    EXPECT_TRUE(clientOnScreen(&w.window()).Contains(boxRect));
}

// Where every control lies in the frame's client area.
std::vector<wxRect> geometryOf(wxWindow *frame, const std::vector<wxWindow *> &all) {
    std::vector<wxRect> rects;
    for (wxWindow *control : all) {
        rects.push_back(inClient(frame, control));
    }
    return rects;
}

TEST(ScreenLayout, TheFirstStepMovesNothing) {
    DebuggerWindow w("sim");
    choose(w->asmPicker(), EXAMPLES_DIR "/multiply.asm");
    takeMessages();
    w->click(w->connectButton());
    pumpEvents(300ms);
    Interfaz_Debug &frame = w.window();
    const std::vector<wxWindow *> all = controls(&frame);
    const std::vector<wxRect> before = geometryOf(&frame, all);
    w->click(w->startButton());
    w->click(w->instructionButton()); // marks the fields it changed
    pumpEvents(300ms);
    ASSERT_EQ(utf8(w->pcText()->GetValue()), "$01");
    const std::vector<wxRect> after = geometryOf(&frame, all);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(after[i], before[i]) << describe(all[i]);
    }
}

TEST(ScreenLayout, TheSashGivesTheSourceViewMoreRows) {
    DebuggerWindow w("/dev/kyr-none");
    pumpEvents(300ms);
    wxSplitterWindow *splitter =
        dynamic_cast<wxSplitterWindow *>(w->sourceView()->GetParent()->GetParent()->GetParent());
    ASSERT_NE(splitter, nullptr);
    const int rows = w->sourceView()->LinesOnScreen();
    splitter->SetSashPosition(splitter->GetSashPosition() - 200);
    pumpEvents(300ms);
    EXPECT_GE(w->sourceView()->LinesOnScreen(), rows + 6);
    EXPECT_TRUE(clientOnScreen(&w.window()).Contains(w->sourceView()->GetScreenRect()));
}

TEST(ScreenLayout, EnlargingGivesTheGridsMoreRowsAndMovesNothingElse) {
    DebuggerWindow w("/dev/kyr-none");
    pumpEvents(300ms);
    Interfaz_Debug &frame = w.window();
    const wxSize start = frame.GetSize();
    if (wxDisplay(&frame).GetClientArea().height - start.y < 250) {
        GTEST_SKIP() << "no room to enlarge the window on this screen";
    }
    const std::vector<wxWindow *> all = controls(&frame);
    const auto geometry = [&] {
        std::vector<wxRect> rects;
        for (wxWindow *control : all) {
            rects.push_back(inClient(&frame, control));
        }
        return rects;
    };
    const auto resize = [&](const wxSize &size) {
        frame.SetSize(size);
        pumpEvents(500ms, [&] { return frame.GetSize() == size; });
        frame.Layout();
        pumpEvents(50ms);
    };
    const std::vector<wxRect> atStart = geometry();

    // A start size capped for small screens may hold less than the minimum; from a roomy size,
    // every further pixel of height goes to the two grids.
    resize(wxSize(start.x, start.y + 150));
    const std::vector<wxRect> before = geometry();
    const int clientHeight = frame.GetClientSize().y;
    const int gridsBottom = inClient(&frame, w->listingGrid()).GetBottom();
    const int listingRows = visibleRows(w->listingGrid());
    const int dataRows = visibleRows(w->dataGrid());
    resize(wxSize(start.x, start.y + 250));
    const int taller = frame.GetClientSize().y - clientHeight;
    ASSERT_EQ(taller, 100);
    EXPECT_GE(visibleRows(w->listingGrid()), listingRows + 3);
    EXPECT_GE(visibleRows(w->dataGrid()), dataRows + 3);
    const std::vector<wxRect> after = geometry();
    for (std::size_t i = 0; i < all.size(); ++i) {
        wxRect expected = before[i];
        if (all[i] == w->listingGrid() || all[i] == w->dataGrid()) {
            expected.height += taller;
        } else if (before[i].y > gridsBottom) {
            expected.y += taller;
        }
        EXPECT_EQ(after[i], expected) << describe(all[i]);
    }

    resize(start);
    EXPECT_EQ(geometry(), atStart);
}

// Under a window manager too, the secondary windows open where the last run left them, and not
// over the toolbar at the screen's corner; the main window's own place stays its own.
TEST(ScreenLayout, SecondaryWindowsOpenWhereTheLastRunLeftThem) {
    temp_dir dir;
    const wxString stored = wxString::FromUTF8(dir.file("settings.conf"));
    const auto settings = [&] {
        return std::make_unique<wxFileConfig>("DebugKYR", "KYR", stored, wxEmptyString,
                                              wxCONFIG_USE_LOCAL_FILE);
    };
    const wxRect history(310, 220, 760, 420), log(420, 260, 520, 240);
    {
        auto config = settings();
        config->Write("/ventanas/historial", wxString::Format("%d,%d,%d,%d", history.x, history.y,
                                                              history.width, history.height));
        config->Write("/ventanas/log",
                      wxString::Format("%d,%d,%d,%d", log.x, log.y, log.width, log.height));
        config->Flush();
    }
    auto config = settings();
    DebuggerWindow w("/dev/kyr-none");
    w.window().Hide(); // the settings come back before the main window is shown, as at start-up
    pumpEvents(100ms);
    w.window().rememberSettings(*config, false, false);
    w.window().Show();
    pumpEvents(300ms);
    w->command(historyId);
    w->logWindow()->Show();
    pumpEvents(800ms);
    const std::pair<wxWindow *, wxRect> places[] = {{w->historyWindow(), history},
                                                    {w->logWindow(), log}};
    for (const auto &[window, place] : places) {
        const wxRect shown = window->GetScreenRect();
        EXPECT_LE(std::abs(shown.x - place.x), 2) << describe(window);
        EXPECT_LE(std::abs(shown.y - place.y), 2) << describe(window);
        EXPECT_EQ(shown.GetSize(), place.GetSize()) << describe(window);
    }
    // What is stored is what comes back: a save without moving anything stores the same places.
    w->settings()->save();
    EXPECT_EQ(
        utf8(config->Read("/ventanas/historial", "")),
        utf8(wxString::Format("%d,%d,%d,%d", history.x, history.y, history.width, history.height)));
}

// A secondary window never shown in a run keeps the place stored before, or none: where it
// stood unshown is the system's first place, at the screen's corner over the toolbar.
TEST(ScreenLayout, AWindowNeverShownStoresNoPlace) {
    temp_dir dir;
    auto config = std::make_unique<wxFileConfig>("DebugKYR", "KYR",
                                                 wxString::FromUTF8(dir.file("settings.conf")),
                                                 wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    config->Write("/ventanas/log", "420,260,520,240");
    DebuggerWindow w("/dev/kyr-none");
    w.window().rememberSettings(*config, false, false);
    pumpEvents(100ms);
    w->settings()->save();
    EXPECT_FALSE(config->HasEntry("/ventanas/historial"));
    EXPECT_EQ(utf8(config->Read("/ventanas/log", "")), "420,260,520,240");
    EXPECT_TRUE(config->HasEntry("/ventanas/principal"));
}

// The form stands whole above the source view where the screen has room for both; in a window
// too low for that, the form scrolls with a scroll bar in sight, and scrolled to the end it shows
// the micro-instruction line and the display LEDs. The datapath window, opened first after such
// a scroll, is placed beside the form scrolled back, clear of the registers.
TEST(ScreenLayout, TheFormStandsWholeOrScrollsAndTheDatapathStaysClear) {
    FakeBoard board;
    board.answerEverything(distinctRecordPayload(0x3C, 11));
    DebuggerWindow w(board.device());
    pumpEvents(500ms);
    w->click(w->connectButton());
    wxScrolledWindow *form = w->formPanel();
    std::vector<wxWindow *> lastLine = {w->microInstructionLabel()};
    for (wxWindow *control : w->microInstructionLabel()->GetParent()->GetChildren()) {
        lastLine.push_back(control); // "DISP" and its LEDs
    }
    // Whole in height; in width at least partly, the form may scroll that way too.
    const auto expectInSight = [&](bool whole) {
        const wxRect pane = clientOnScreen(form);
        for (wxWindow *control : lastLine) {
            const wxRect r = control->GetScreenRect();
            EXPECT_TRUE(whole ? pane.Contains(r)
                              : r.y >= pane.y && r.GetBottom() <= pane.GetBottom() &&
                                    pane.Intersects(r))
                << describe(control) << " in a form pane of " << pane.height;
        }
    };
    expectInSight(true);

    // Lower by what the source view can give and 40 pixels more: the form is cut by those.
    Interfaz_Debug &frame = w.window();
    auto *splitter = static_cast<wxSplitterWindow *>(form->GetParent());
    const int formLeast = form->GetSizer()->GetMinSize().y;
    const int formMost =
        splitter->GetClientSize().y - splitter->GetSashSize() - splitter->GetMinimumPaneSize();
    const wxSize low(frame.GetSize().x, frame.GetSize().y - (formMost - formLeast) - 40);
    // At the screen's corner, as at a start, whatever place the tests before left.
    frame.Move(wxDisplay(&frame).GetClientArea().GetTopLeft());
    frame.SetSize(low);
    pumpEvents(500ms, [&] { return frame.GetSize() == low; });
    pumpEvents(100ms);
    ASSERT_LT(form->GetClientSize().y, form->GetSizer()->GetMinSize().y);
    EXPECT_TRUE(form->HasScrollbar(wxVERTICAL));
    EXPECT_FALSE(gtk_scrolled_window_get_overlay_scrolling(GTK_SCROLLED_WINDOW(form->GetHandle())))
        << "a scroll bar shown only under the pointer";
    form->Scroll(form->GetScrollRange(wxHORIZONTAL), form->GetScrollRange(wxVERTICAL));
    pumpEvents(300ms);
    expectInSight(false);

    w->click(w->datapathButton());
    pumpEvents(500ms);
    EXPECT_EQ(form->GetViewStart().y, 0);
    const wxRect shown = w->datapathWindow()->GetScreenRect();
    EXPECT_FALSE(shown.Intersects(w->registersOnScreen()))
        << describe(w->datapathWindow()) << " registers "
        << wxString::Format("%d,%d %dx%d", w->registersOnScreen().x, w->registersOnScreen().y,
                            w->registersOnScreen().width, w->registersOnScreen().height);
}

// On a screen with several pixels to each of the toolkit's (GDK_SCALE=2), the picture is drawn
// in the screen's own pixels, not enlarged from the toolkit's afterwards.
TEST(ScaledScreen, TheDatapathIsDrawnInTheScreensOwnPixels) {
    FakeBoard board;
    board.answerEverything(distinctRecordPayload(0x3C, 11));
    DebuggerWindow w(board.device());
    pumpEvents(300ms);
    w->click(w->connectButton());
    VentanaImagen *picture = w->datapathWindow();
    const double density = picture->GetContentScaleFactor();
    if (density == 1.0) {
        GTEST_SKIP() << "one screen pixel to each of the toolkit's";
    }
    w->click(w->datapathButton());
    pumpEvents(500ms);
    picture->Update();
    const wxBitmap &drawn = picture->lastDrawn();
    ASSERT_TRUE(drawn.IsOk());
    EXPECT_EQ(drawn.GetScaleFactor(), density);
    EXPECT_EQ(drawn.GetWidth(), std::lround(picture->pictureArea().width * density));
    EXPECT_EQ(drawn.GetHeight(), std::lround(picture->pictureArea().height * density));
}

} // namespace
