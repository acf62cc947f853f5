// The windows on a real screen: every control of the main window visible, the micro-operation
// line whole, the datapath picture whole, extra room for the grids. CTest also runs these under
// a window manager on a 1366 x 768 screen (with_window_manager.sh), where title bars take room.
#include "gui_support.h"
#include "micro_operation.h"
#include "ventana_imagen.h"

#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statbox.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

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

TEST(ScreenLayout, MainWindowKeepsItsFrameAndShowsEveryControl) {
    DebuggerWindow w("/dev/kyr-none");
    pumpEvents(300ms);
    Interfaz_Debug &frame = w.window();
    EXPECT_EQ(frame.GetSize().x, 1280);
    EXPECT_GE(frame.GetSize().y, 496);
    EXPECT_LE(frame.GetSize().y, 740);
    EXPECT_EQ(w->dataGrid()->GetSize().x, 195);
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
    DebuggerWindow w("/dev/kyr-none");
    w->stateRecord() = longestSentenceRecord();
    w.window().showControlSignals();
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

TEST(ScreenLayout, DatapathClientAreaHoldsTheWholePicture) {
    DebuggerWindow w("/dev/kyr-none");
    VentanaImagen *picture = w->datapathWindow();
    w->click(w->datapathButton());
    pumpEvents(500ms);
    EXPECT_GE(picture->GetClientSize().x, datapathWidth);
    EXPECT_GE(picture->GetClientSize().y, datapathHeight);
    EXPECT_EQ(picture->GetMinSize(), wxSize(1000, 470));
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

} // namespace
