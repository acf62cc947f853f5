#include "debugger/windows/history_window.h"

#include "debugger/app/window_text.h"
#include "debugger/windows/kept_window.h"
#include "present/history_row.h"
#include "session/board_session.h"

#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <algorithm>
#include <functional>
#include <iterator>

namespace {

// UTF-8 titles; each column is at least as wide as its title, and as its widest row shown.
const char *const columnTitles[] = {"Nº", "Dirección", "Instrucción", "Cambios (antes→después)"};
// Room the list leaves around a column's text.
constexpr int columnPadding = 16;
// The changes' column is never narrower than this, so that the list keeps its shape at first.
constexpr int leastChangesWidth = 420;

wxString columnText(const HistoryRowText &text, long column) {
    switch (column) {
    case 0:
        return wxString::FromUTF8(text.number);
    case 1:
        return wxString::FromUTF8(text.address);
    case 2:
        return wxString::FromUTF8(text.instruction);
    default:
        return wxString::FromUTF8(text.changes);
    }
}

} // namespace

class HistoryList : public wxListCtrl {
  public:
    HistoryList(wxWindow *parent, BoardSession &session,
                std::function<std::string(unsigned)> operandName)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(720, 360),
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL),
          session(session), operandName(std::move(operandName)) {
        for (long column = 0; column < long(std::size(columnTitles)); ++column) {
            const wxString title = utf8(columnTitles[column]);
            AppendColumn(title, wxLIST_FORMAT_LEFT, textWidth(title));
        }
        SetColumnWidth(3, std::max(GetColumnWidth(3), leastChangesWidth));
        // Rows about to be drawn, after a scroll too: the columns widen for them first.
        Bind(wxEVT_LIST_CACHE_HINT, [this](wxListEvent &event) {
            event.Skip();
            const long from = event.GetCacheFrom(), to = event.GetCacheTo();
            CallAfter([this, from, to] { fitColumns(from, to); });
        });
    }

    // Widens the columns that rows `from` to `to` do not fit in; none narrows, so that nothing
    // jumps while a run goes on.
    void fitColumns(long from, long to) {
        const long count = long(session.history().size());
        int widths[std::size(columnTitles)] = {};
        for (long item = std::max(from, 0L); item <= to && item < count; ++item) {
            const HistoryRowText text = rowText(std::size_t(item));
            for (long column = 0; column < long(std::size(columnTitles)); ++column) {
                widths[column] = std::max(widths[column], textWidth(columnText(text, column)));
            }
        }
        bool wider = false;
        for (long column = 0; column < long(std::size(columnTitles)); ++column) {
            if (widths[column] > GetColumnWidth(column)) {
                SetColumnWidth(column, widths[column]);
                wider = true;
            }
        }
        if (wider && widened) {
            widened();
        }
    }

    // What the columns need beyond the list's width now, in pixels.
    int missingWidth() const {
        int total = 0;
        for (long column = 0; column < long(std::size(columnTitles)); ++column) {
            total += GetColumnWidth(column);
        }
        return total - GetClientSize().x;
    }

    std::function<void()> widened; // after a column widened

  protected:
    wxString OnGetItemText(long item, long column) const override {
        const auto index = static_cast<std::size_t>(item);
        if (index >= session.history().size()) {
            return {};
        }
        return columnText(rowText(index), column);
    }

  private:
    int textWidth(const wxString &text) const { return GetTextExtent(text).x + columnPadding; }

    HistoryRowText rowText(std::size_t index) const {
        const HistoryStep step = session.history().row(index);
        return historyRowText(step, operandName(step.pc));
    }

    BoardSession &session;
    std::function<std::string(unsigned)> operandName;
};

HistoryWindow::HistoryWindow(wxWindow *parent, BoardSession &session,
                             std::function<std::string(unsigned)> operandName)
    : wxFrame(parent, wxID_ANY, "Historial", wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      session(session), rows(new HistoryList(this, session, std::move(operandName))) {
    session.addObserver(this);
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(rows, 1, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);
    rows->Bind(wxEVT_LIST_ITEM_ACTIVATED, [&session](wxListEvent &event) {
        session.stepBackTo(static_cast<std::size_t>(event.GetIndex()));
    });
    keepWhenClosed(*this); // opened again from "Ver"
    // Wider columns widen the window with them, as far as its screen allows.
    rows->widened = [this] {
        const int missing = rows->missingWidth();
        if (missing <= 0) {
            return;
        }
        const int display = wxDisplay::GetFromWindow(this);
        const wxRect screen =
            wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
        const wxRect place = GetScreenRect();
        const int width = std::min(place.width + missing, screen.GetRight() + 1 - place.x);
        if (width > place.width) {
            SetSize(width, place.height);
        }
    };
}

wxWindow *HistoryWindow::list() const {
    return rows;
}

void HistoryWindow::follow() {
    if (!IsShown()) {
        return;
    }
    // Rows gone back over, or dropped off the front, change what an index shows: all redrawn.
    const auto count = static_cast<long>(session.history().size());
    rows->SetItemCount(count);
    if (count > 0) {
        rows->EnsureVisible(count - 1);
        // The newest rows are those in sight now; the number grows with them.
        rows->fitColumns(std::max(0L, count - 1 - rows->GetCountPerPage()), count - 1);
    }
    rows->Refresh();
}
