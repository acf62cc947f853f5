/*
 * Draws a session's recent cycles as a scrolling diagram, lets a click go back to one of them, and
 * exports them as VCD. TimingWindow owns the vector of cycles and refills it in follow() when the
 * session notifies it; TimingPlot reads the same vector through a reference and adds its column
 * width and scroll position. Hit test, painting and zoom share one mapping, which has to stay the
 * same in all three: x = labelWidth + index * width - scroll.
 */
#include "debugger/windows/timing_window.h"

#include "debugger/app/dialogs.h"
#include "debugger/app/window_text.h"
#include "debugger/windows/kept_window.h"
#include "filecheck/replacing_file.h"
#include "present/timing_rows.h"
#include "session/board_session.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr int labelWidth = 64;
constexpr int rulerHeight = 20;
constexpr int rowHeight = 18;
// Pixels per cycle. The minimum has to stay above zero, because the column width is a divisor in
// cycleAt and paint.
constexpr int minimumWidth = 3, maximumWidth = 64, startWidth = 18;

wxColour colourOf(Rgb c) {
    return {c.red, c.green, c.blue};
}

} // namespace

// The diagram: a ruler of cycle numbers, then the rows, one column a cycle. The names stay at
// the left while the cycles scroll.
class TimingPlot : public wxScrolledCanvas {
  public:
    TimingPlot(wxWindow *parent, const std::vector<TimedCycle> &cycles)
        : wxScrolledCanvas(parent, wxID_ANY, wxDefaultPosition,
                           wxSize(760, rulerHeight + rowHeight * int(timingRows.size()) + 20),
                           wxHSCROLL | wxFULL_REPAINT_ON_RESIZE),
          cycles(cycles) {
        // wxAutoBufferedPaintDC, used in paint, requires this background style; paint then has to
        // clear the area itself.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        // One pixel per scroll unit, so positions given to Scroll are plain pixels; the vertical
        // rate of 0 turns vertical scrolling off.
        SetScrollRate(1, 0);
        Bind(wxEVT_PAINT, &TimingPlot::paint, this);
        Bind(wxEVT_MOUSEWHEEL, &TimingPlot::wheel, this);
    }

    // The cycle under a point of the window, or -1.
    int cycleAt(int x) const {
        // Scrolled by 90 pixels at width 18, x = 100 gives 100 - 64 + 90 = 126, and 126 / 18 is
        // index 7.
        int column = 0, ignored = 0;
        CalcUnscrolledPosition(x - labelWidth, 0, &column, &ignored);
        // The label strip needs its own test: with that same scroll, x = 30 would give 56, the
        // column 3 hidden under the names.
        if (x < labelWidth || column < 0) {
            return -1;
        }
        const int index = column / width;
        return index < int(cycles.size()) ? index : -1;
    }
    // The middle of a cycle's column, in window coordinates.
    int xOf(std::size_t index) const {
        int x = 0, ignored = 0;
        CalcScrolledPosition(int(index) * width + width / 2, 0, &x, &ignored);
        return x + labelWidth;
    }
    void showColumn(std::size_t index) {
        const int visible = GetClientSize().x - labelWidth;
        Scroll(std::max(0, int(index) * width + width / 2 - visible / 2), 0);
        Refresh();
        Update();
    }

    // New cycles: the newest in sight where it was, or the view left where it was looked at.
    void update(bool newestInSight) {
        // The virtual size comes first, since Scroll limits its target to it. With 1000 cycles of
        // 18 pixels and 696 visible, the view goes to 18000 - 696 = 17304.
        SetVirtualSize(int(cycles.size()) * width + labelWidth, -1);
        if (newestInSight) {
            Scroll(std::max(0, int(cycles.size()) * width - (GetClientSize().x - labelWidth)), 0);
        }
        Refresh();
    }
    // True once the right edge of the view reaches the start of the last column, so a newest cycle
    // that is partly cut off still counts.
    bool newestShown() const {
        int x = 0, ignored = 0;
        CalcUnscrolledPosition(GetClientSize().x - labelWidth, 0, &x, &ignored);
        return x >= int(cycles.size()) * width - width;
    }

  private:
    void wheel(wxMouseEvent &event) {
        // The cycle under the pointer stays under it.
        const int at = cycleAt(event.GetX());
        const int old = width;
        // Integer steps: 18 grows to 23, and 23 shrinks back to 18. Without the + 1 a width of 3
        // could not grow, as 3 * 5 / 4 is 3 again.
        width = event.GetWheelRotation() > 0 ? std::min(maximumWidth, width * 5 / 4 + 1)
                                             : std::max(minimumWidth, width * 4 / 5);
        if (width == old) {
            return;
        }
        SetVirtualSize(int(cycles.size()) * width + labelWidth, -1);
        if (at >= 0) {
            // Puts the middle of the cycle at the pointer, with the new width; `at` had to be
            // found with the old one.
            Scroll(std::max(0, at * width + width / 2 - (event.GetX() - labelWidth)), 0);
        }
        Refresh();
    }

    void paint(wxPaintEvent &) {
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        const wxSize size = GetClientSize();
        int first = 0, ignored = 0;
        CalcUnscrolledPosition(0, 0, &first, &ignored);
        const int from = std::max(0, first / width);
        // `to` is exclusive. Scrolled by 90, with a client 760 wide and width 18, `from` is 5 and
        // `to` is 786 / 18 + 1 = 44; the + 1 takes in the column cut off at the right.
        const int to = std::min(int(cycles.size()), (first + size.x - labelWidth) / width + 1);
        // The scroll offset is subtracted here by hand, not set on the DC, so the names below can
        // be drawn at fixed places.
        const auto left = [&](int index) { return labelWidth + index * width - first; };
        dc.SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_TELETYPE)));
        dc.SetClippingRegion(labelWidth, 0, size.x - labelWidth, size.y);

        // The current cycle's column, then a line for every instruction's start.
        for (int i = from; i < to; ++i) {
            if (cycles[i].current) {
                dc.SetPen(wxPen(wxColour(230, 150, 0)));
                dc.SetBrush(wxBrush(wxColour(255, 236, 160)));
                dc.DrawRectangle(left(i), 0, width + 1, size.y);
            }
            if (phaseOf(cycles[i].state.record) == unit_phase::fetch) {
                dc.SetPen(wxPen(wxColour(215, 215, 215)));
                dc.DrawLine(left(i), rulerHeight, left(i), size.y);
            }
        }
        // The ruler: cycle numbers where they fit.
        const int every = std::max(1, 48 / width);
        dc.SetTextForeground(*wxBLACK);
        dc.SetPen(*wxBLACK_PEN);
        for (int i = from; i < to; ++i) {
            if (cycles[i].state.cycle % every == 0) {
                dc.DrawLine(left(i), rulerHeight - 4, left(i), rulerHeight);
                dc.DrawText(wxString::Format("%llu", (unsigned long long)cycles[i].state.cycle),
                            left(i) + 2, 2);
            }
        }
        for (std::size_t row = 0; row < timingRows.size(); ++row) {
            const int top = rulerHeight + int(row) * rowHeight;
            const wave_variable &v = wave_variables[timingRows[row]];
            dc.SetPen(wxPen(wxColour(235, 235, 235)));
            dc.DrawLine(labelWidth, top + rowHeight - 1, size.x, top + rowHeight - 1);
            for (int i = from; i < to; ++i) {
                const TimingCell cell = timingCell(timingRows[row], cycles[i].state,
                                                   i > 0 ? &cycles[i - 1].state : nullptr);
                if (v.width == 1) {
                    drawLevel(dc, left(i), top, cell);
                } else {
                    // A value is named where it starts, and at the left edge.
                    const int run =
                        cell.changed || i == from ? runFrom(timingRows[row], i, cell.value) : 0;
                    drawBus(dc, left(i), top, cell, run);
                }
            }
        }
        dc.DestroyClippingRegion();
        // The names, over whatever scrolled under them.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(240, 240, 240)));
        dc.DrawRectangle(0, 0, labelWidth, size.y);
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText("ciclo", 4, 2);
        for (std::size_t row = 0; row < timingRows.size(); ++row) {
            dc.DrawText(wave_variables[timingRows[row]].name, 4,
                        rulerHeight + int(row) * rowHeight + 3);
        }
    }

    void drawLevel(wxDC &dc, int x, int top, const TimingCell &cell) {
        const int high = top + 3, low = top + rowHeight - 4;
        if (cell.value != 0) {
            dc.SetPen(wxPen(wxColour(0, 110, 0)));
            dc.SetBrush(wxBrush(colourOf(cell.colour)));
            // One pixel wider than the column, so that neighbouring high cycles join.
            dc.DrawRectangle(x, high, width + 1, low - high + 1);
        } else {
            dc.SetPen(wxPen(colourOf(cell.colour), 1));
            dc.DrawLine(x, low, x + width + 1, low);
        }
        if (cell.changed) {
            dc.SetPen(wxPen(wxColour(0, 110, 0)));
            dc.DrawLine(x, high, x, low + 1);
        }
    }

    // The cycles from `index` on that keep `value`, up to as many as a text needs.
    int runFrom(std::size_t variable, int index, unsigned value) const {
        const wave_variable &v = wave_variables[variable];
        int run = 1;
        // At width 18 the search ends after 4 cycles, 72 pixels, however long the value lasts.
        while (index + run < int(cycles.size()) && run * width < 64 &&
               wave_value(v, cycles[index + run].state.data, cycles[index + run].state.record) ==
                   value) {
            ++run;
        }
        return run;
    }

    // `run`: the cycles its value lasts from here, where the value is to be named.
    void drawBus(wxDC &dc, int x, int top, const TimingCell &cell, int run) {
        const int high = top + 3, low = top + rowHeight - 4, middle = (high + low) / 2;
        dc.SetPen(wxPen(colourOf(cell.colour)));
        // A change opens the two lines from a point. A third of the column is the limit, so the
        // slant is 1 pixel at width 3.
        const int slant = cell.changed ? std::min(3, width / 3) : 0;
        dc.DrawLine(x + slant, high, x + width, high);
        dc.DrawLine(x + slant, low, x + width, low);
        if (cell.changed) {
            dc.DrawLine(x, middle, x + slant, high);
            dc.DrawLine(x, middle, x + slant, low);
        }
        // Only where the text fits before the next change.
        if (run > 0 && dc.GetTextExtent(cell.text).x + slant + 3 <= run * width) {
            dc.SetTextForeground(colourOf(cell.colour));
            dc.DrawText(cell.text, x + slant + 2, high);
        }
    }

    // This is TimingWindow's `held`, not a copy, so after its contents change update() must be
    // called to bring the scroll range into line.
    const std::vector<TimedCycle> &cycles;
    int width = startWidth;
};

TimingWindow::TimingWindow(wxWindow *parent, BoardSession &session)
    : wxFrame(parent, wxID_ANY, "Cronograma", wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, "cronograma"),
      session(session), rows(new TimingPlot(this, held)),
      exporter(new wxButton(this, wxID_ANY, utf8("Exportar VCD…"))) {
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(rows, 1, wxEXPAND | wxALL, 5);
    sizer->Add(exporter, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    SetSizerAndFit(sizer);
    session.addObserver(this);
    rows->Bind(wxEVT_LEFT_DOWN, [this, &session](wxMouseEvent &event) {
        const int at = rows->cycleAt(event.GetX());
        if (at >= 0) {
            wxBusyCursor busy;
            goBackTo(session, held[std::size_t(at)]); // the session tells every view, this too
        }
    });
    exporter->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        std::optional<wxString> path =
            askSavePath(this, "Exportar VCD", utf8("Formas de onda VCD (*.vcd)|*.vcd"));
        if (path) {
            exportTo(path->EndsWith(".vcd") ? *path : *path + ".vcd");
        }
    });
    exporter->Bind(wxEVT_UPDATE_UI,
                   [this](wxUpdateUIEvent &event) { event.Enable(!held.empty()); });
    keepWhenClosed(*this); // opened again from "Ver"
}

wxWindow *TimingWindow::plot() const {
    return rows;
}

wxPoint TimingWindow::showCycle(std::size_t index) {
    // Scroll first: xOf converts with the scroll position of the moment.
    rows->showColumn(index);
    return {rows->xOf(index), rulerHeight + rowHeight * int(timingRows.size()) / 2};
}

void TimingWindow::follow() {
    // While the window is hidden `held` keeps its older cycles, until a follow() that finds it
    // shown.
    if (!IsShown()) {
        return;
    }
    // Asked before `held` is replaced, as newestShown compares the view with its size. An empty
    // diagram counts as in sight, so the first cycles appear at their newest end.
    const bool inSight = held.empty() || rows->newestShown();
    held = recentCycles(session, cyclesHeld);
    rows->update(inSight);
}

bool TimingWindow::exportTo(const wxString &path) {
    // Exports all of `held`, whatever part of it the view shows.
    if (!replace_file_with(localText(path), vcd_text(waveCycles(held), "DebugKYR"), true)) {
        showMessage(utf8("No se pudo escribir ") + path + ": " +
                        fromLocalText(std::strerror(errno)),
                    "Error en archivo");
        return false;
    }
    return true;
}
