#include "debugger/views/data_grid_marks.h"

#include "debugger/app/window_text.h"
#include "debugger/views/view_colours.h"
#include "present/byte_text.h"

#include <wx/dc.h>

namespace {

// Draws a cell as usual, then a frame around the cells SP and MAR point at (MAR's inside SP's
// when both point at the same cell), so that the specified backgrounds stay as they are.
class PointerRenderer : public wxGridCellStringRenderer {
  public:
    explicit PointerRenderer(std::shared_ptr<PointerRows> rows) : rows(std::move(rows)) {}

    void Draw(wxGrid &grid, wxGridCellAttr &attr, wxDC &dc, const wxRect &rect, int row, int col,
              bool isSelected) override {
        wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
        wxRect frame = rect;
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        for (const auto &[pointer, colour] : {std::make_pair(rows->sp, viewColours().spFrame),
                                              std::make_pair(rows->mar, viewColours().marFrame)}) {
            if (pointer == row) {
                dc.SetPen(wxPen(colour, 2));
                dc.DrawRectangle(frame.Deflate(1));
            }
        }
    }
    wxGridCellRenderer *Clone() const override { return new PointerRenderer(rows); }

  private:
    std::shared_ptr<PointerRows> rows;
};

} // namespace

DataGridMarks::DataGridMarks(wxGrid *grid, const DataMemoryImage &data)
    : grid(grid), data(data), rows(std::make_shared<PointerRows>()) {
    grid->SetDefaultRenderer(new PointerRenderer(rows));
    grid->GetGridWindow()->Bind(wxEVT_MOTION, &DataGridMarks::OnGridMotion, this);
}

DataGridMarks::~DataGridMarks() {
    grid->GetGridWindow()->Unbind(wxEVT_MOTION, &DataGridMarks::OnGridMotion, this);
}

void DataGridMarks::show(const ChangeTracker &changes, std::uint8_t sp, std::uint8_t mar) {
    const wxFont plain = grid->GetDefaultCellFont();
    const wxFont bold = plain.Bold();
    const ViewColours &colours = viewColours();
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        const bool changed = changes.cellChanged(unsigned(row));
        // The device rows keep the text colour of their own background; a change shows in bold.
        const bool device = row >= 0x80 && row <= 0x83;
        const wxColour &text = device    ? (row < 0x82 ? colours.ioInputText : colours.ioOutputText)
                               : changed ? colours.changedText
                                         : grid->GetDefaultCellTextColour();
        for (int col = 0; col < grid->GetNumberCols(); ++col) {
            grid->SetCellTextColour(row, col, text);
            grid->SetCellFont(row, col, changed ? bold : plain);
        }
    }
    *rows = {sp, mar};
    refreshToolTip(); // the value or the pointers may have changed under the mouse
    grid->ForceRefresh();
}

void DataGridMarks::goTo(std::uint8_t address) {
    grid->SetGridCursor(address, 0);
    int unitX = 0, unitY = 0;
    grid->GetScrollPixelsPerUnit(&unitX, &unitY);
    if (unitY > 0) {
        grid->Scroll(-1, grid->CellToRect(address, 0).GetTop() / unitY);
    }
    grid->SetFocus();
}

wxString DataGridMarks::toolTip(int row) const {
    const std::uint8_t value = data[row];
    wxString text = wxString::FromUTF8(memoryValueTip(value, valueFormat));
    if (row == rows->sp) {
        text += utf8("\nSP apunta aquí");
    }
    if (row == rows->mar) {
        text += utf8("\nMAR apunta aquí");
    }
    return text;
}

void DataGridMarks::setValueFormat(NumberFormat format) {
    valueFormat = format;
    refreshToolTip();
}

void DataGridMarks::refreshToolTip() {
    // The tip of the cell under the pointer follows an edit or a step at once.
    if (toolTipRow >= 0) {
        const wxString tip = toolTip(toolTipRow);
        if (grid->GetGridWindow()->GetToolTipText() != tip) {
            grid->GetGridWindow()->SetToolTip(tip);
        }
    }
}

void DataGridMarks::OnGridMotion(wxMouseEvent &event) {
    event.Skip();
    const wxGridCellCoords cell = grid->XYToCell(grid->CalcUnscrolledPosition(event.GetPosition()));
    if (cell.GetRow() == toolTipRow) {
        return;
    }
    toolTipRow = cell.GetRow();
    if (toolTipRow < 0) {
        grid->GetGridWindow()->UnsetToolTip();
    } else {
        grid->GetGridWindow()->SetToolTip(toolTip(toolTipRow));
    }
}
