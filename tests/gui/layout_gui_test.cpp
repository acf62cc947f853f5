// The windows on a real screen: every control of the main window visible, the micro-operation
// line whole, the datapath picture whole, extra room for the grids. CTest also runs these under
// a window manager on a 1366 x 768 screen (with_window_manager.sh), where title bars take room.
#include "gui_support.h"
#include "micro_operation.h"
#include "ventana_imagen.h"

#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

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
            if (!child->IsKindOf(wxCLASSINFO(wxStaticBox))) {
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
    const wxRect client = clientOnScreen(&frame);
    const wxRect screen = wxDisplay(&frame).GetGeometry();
    for (wxWindow *control : controls(&frame)) {
        EXPECT_TRUE(client.Contains(control->GetScreenRect())) << describe(control);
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
    ASSERT_TRUE(wxDynamicCast(box, wxStaticBoxSizer));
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
    const std::vector<wxWindow *> all = controls(&frame);
    std::vector<wxRect> before;
    for (wxWindow *control : all) {
        before.push_back(inClient(&frame, control));
    }
    const int gridsBottom = inClient(&frame, w->listingGrid()).GetBottom();
    const int listingRows = visibleRows(w->listingGrid());
    const int dataRows = visibleRows(w->dataGrid());

    const int taller = 200;
    frame.SetSize(start.x, start.y + taller);
    pumpEvents(500ms, [&] { return frame.GetSize().y == start.y + taller; });
    frame.Layout();
    pumpEvents(50ms);
    EXPECT_GE(visibleRows(w->listingGrid()), listingRows + 7);
    EXPECT_GE(visibleRows(w->dataGrid()), dataRows + 7);
    for (std::size_t i = 0; i < all.size(); ++i) {
        wxRect expected = before[i];
        if (all[i] == w->listingGrid() || all[i] == w->dataGrid()) {
            expected.height += taller;
        } else if (before[i].y > gridsBottom) {
            expected.y += taller;
        }
        EXPECT_EQ(inClient(&frame, all[i]), expected) << describe(all[i]);
    }

    frame.SetSize(start);
    pumpEvents(500ms, [&] { return frame.GetSize() == start; });
    frame.Layout();
    pumpEvents(50ms);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(inClient(&frame, all[i]), before[i]) << describe(all[i]);
    }
}

} // namespace
