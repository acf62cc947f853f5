/*
 * A read-only grid shows one source line per row, with the address of its instruction beside it.
 * showSource fills the rows and keeps the map that markAddress later uses to turn an address into
 * a row. It also clears the errors, so markErrors has to be called after it. `marked` and
 * `errorMessages` decide a row's colours, but the cells store those colours, so a row must be
 * repainted through paintRow whenever either changes.
 */
#include "debugger/views/source_view.h"

#include "debugger/app/window_text.h"
#include "debugger/views/view_colours.h"
#include "present/byte_text.h"

#include <wx/dc.h>
#include <wx/tooltip.h>

#include <algorithm>

namespace {

constexpr int addressColumn = 0;
constexpr int textColumn = 1;

// Sources written on other systems may be Latin-1 rather than UTF-8.
wxString sourceText(const std::string &line) {
    // Tabs are expanded on the bytes, before decoding. An empty result from text that is not empty
    // marks invalid UTF-8, which is then read as Latin-1.
    const std::string expanded = expandTabs(line);
    const wxString text = wxString::FromUTF8(expanded);
    return text.empty() && !expanded.empty() ? wxString(expanded.c_str(), wxConvISO8859_1) : text;
}

} // namespace

SourceView::SourceView(wxWindow *parent, const wxColour &markColour, const wxColour &plainColour)
    : wxGrid(parent, wxID_ANY, wxDefaultPosition, wxSize(300, 200)), markColour(markColour),
      plainColour(plainColour) {
    CreateGrid(0, 2, wxGridSelectCells);
    EnableEditing(false);
    EnableDragGridSize(false);
    SetMargins(0, 0);
    SetColLabelValue(addressColumn, utf8("Dir."));
    SetColLabelValue(textColumn, "Fuente");
    SetColSize(addressColumn, 40);
    SetColSize(textColumn, 200);
    SetColLabelSize(30);
    SetRowLabelSize(36);
    SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_TOP);
    SetMinSize(wxSize(300, 200));
    // The text column takes whatever width the view has, and the marked line stays in sight
    // when the window's layout changes the view's height.
    Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
        event.Skip();
        // The text column gets what the address column leaves, never under 200: a width of 400
        // gives it 360, and a width of 220 still gives 200, with scrolling.
        SetColSize(textColumn,
                   std::max(200, GetGridWindow()->GetClientSize().x - GetColSize(addressColumn)));
        CallAfter([this] {
            if (marked >= 0) {
                MakeCellVisible(marked, textColumn);
            }
        });
    });
    // Cells and row labels are separate child windows with their own mouse events, so the tip is
    // bound to both.
    GetGridWindow()->Bind(wxEVT_MOTION, &SourceView::showErrorTip, this);
    GetGridRowLabelWindow()->Bind(wxEVT_MOTION, &SourceView::showErrorTip, this);
}

const wxColour &SourceView::rowColour(int row) const {
    // The mark wins over an error, so the current line stays recognisable even when it has one.
    return row == marked   ? markColour
           : hasError(row) ? viewColours().errorRowBackground
                           : plainColour;
}

void SourceView::paintRow(int row) {
    const ViewColours &colours = viewColours();
    const wxColour &text = row == marked   ? colours.currentRowText
                           : hasError(row) ? colours.errorRowText
                                           : colours.rowText;
    for (int column : {addressColumn, textColumn}) {
        SetCellBackgroundColour(row, column, rowColour(row));
        SetCellTextColour(row, column, text);
    }
}

void SourceView::markErrors(const std::vector<DiagnosticLine> &errors) {
    for (const DiagnosticLine &error : errors) {
        // Errors count lines from 1. One past the last row is skipped, and a second error on a row
        // replaces the first one's message.
        const int row = error.line - 1;
        if (row < GetNumberRows()) {
            errorMessages[row] = wxString::FromUTF8(error.message);
            paintRow(row);
        }
    }
    // The labels take their error colour from DrawRowLabel, in a window of their own, so they need
    // a separate refresh.
    GetGridRowLabelWindow()->Refresh();
    ForceRefresh();
}

void SourceView::goToLine(int line) {
    if (line >= 1 && line <= GetNumberRows()) {
        GoToCell(line - 1, textColumn);
    }
}

void SourceView::DrawRowLabel(wxDC &dc, int row) {
    if (!hasError(row)) {
        wxGrid::DrawRowLabel(dc, row);
        return;
    }
    // Logical coordinates of the whole label, as the grid has already scrolled the drawing
    // context.
    const wxRect label(0, GetRowTop(row), GetRowLabelSize(), GetRowHeight(row));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(viewColours().errorLabel));
    dc.DrawRectangle(label);
    dc.SetFont(GetLabelFont());
    dc.SetTextForeground(viewColours().errorLabelText);
    dc.DrawLabel(GetRowLabelValue(row), label, wxALIGN_CENTRE);
}

void SourceView::showErrorTip(wxMouseEvent &event) {
    event.Skip();
    // The mouse position is relative to the visible part, so scrolling is added first. Below the
    // last row YToRow gives wxNOT_FOUND, which has no message and so clears the tip.
    const int row = YToRow(CalcUnscrolledPosition(event.GetPosition()).y);
    const auto error = errorMessages.find(row);
    wxWindow *window = static_cast<wxWindow *>(event.GetEventObject());
    const wxString tip = error == errorMessages.end() ? wxString() : error->second;
    // Motion events come in streams; the tip is replaced only when its text changes. The window
    // takes ownership of the new wxToolTip.
    if (window->GetToolTipText() != tip) {
        window->SetToolTip(tip.empty() ? nullptr : new wxToolTip(tip));
    }
}

void SourceView::showSource(const std::vector<std::string> &lines, const SourceMap &sourceMap) {
    // Comes before the map is stored, because it resets the map too.
    clearSource();
    map = sourceMap;
    AppendRows(static_cast<int>(lines.size()));
    for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
        SetRowLabelValue(row, wxString::Format("%d", row + 1));
        SetCellValue(row, textColumn, sourceText(lines[row]));
    }
    // Addresses run upwards and each overwrites the cell, so a line with several shows the
    // highest.
    for (unsigned address = 0; address < map.programLength(); ++address) {
        const int row = map.lineOf(address) - 1;
        if (row < GetNumberRows()) {
            SetCellValue(row, addressColumn,
                         "$" + formatHexByte(static_cast<std::int16_t>(address)));
        }
    }
}

void SourceView::clearSource() {
    marked = -1;
    errorMessages.clear();
    map = SourceMap();
    if (GetNumberRows() > 0) {
        DeleteRows(0, GetNumberRows());
    }
}

void SourceView::markAddress(int address) {
    const int previous = marked;
    // Cleared before repainting, so that paintRow gives the old row its error or plain colours
    // instead of the mark's.
    marked = -1;
    if (previous >= 0) {
        paintRow(previous);
    }
    const int line = address >= 0 && address < 255 ? map.lineOf(unsigned(address)) : 0;
    marked = line > 0 && line <= GetNumberRows() ? line - 1 : -1;
    if (marked >= 0) {
        paintRow(marked);
        MakeCellVisible(marked, textColumn);
    } else if (GetNumberRows() > 0) {
        // With nothing to mark, the view goes back to the top of the source.
        MakeCellVisible(0, textColumn);
    }
    ForceRefresh();
}
