#include "debugger/views/breakpoint_labels.h"

#include "debugger/views/view_colours.h"

#include <wx/dc.h>

BreakpointLabels::BreakpointLabels(std::function<bool(int row)> hasBreakpoint,
                                   std::function<bool(int row)> enabled)
    : hasBreakpoint(std::move(hasBreakpoint)), enabled(std::move(enabled)) {}

const wxGridRowHeaderRenderer &BreakpointLabels::GetRowHeaderRenderer(int row) {
    if (!hasBreakpoint(row)) {
        return wxGridCellAttrProvider::GetRowHeaderRenderer(row);
    }
    return !enabled || enabled(row) ? marked : disabled;
}

void BreakpointLabels::MarkedLabel::DrawBorder(const wxGrid &grid, wxDC &dc, wxRect &rect) const {
    dc.SetBrush(
        wxBrush(enabled ? viewColours().breakpointLabel : viewColours().disabledBreakpointLabel));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    wxGridRowHeaderRendererDefault::DrawBorder(grid, dc, rect);
}

void BreakpointLabels::MarkedLabel::DrawLabel(const wxGrid &grid, wxDC &dc, const wxString &value,
                                              const wxRect &rect, int horizAlign, int vertAlign,
                                              int textOrientation) const {
    // The theme's label colour may be as dark as the red under it.
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(viewColours().breakpointLabelText);
    dc.SetFont(grid.GetLabelFont());
    grid.DrawTextRectangle(dc, value, rect, horizAlign, vertAlign, textOrientation);
}
