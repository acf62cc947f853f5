#include "debugger/views/breakpoint_labels.h"

#include <wx/dc.h>

const wxColour BreakpointLabels::colour(220, 40, 40);

BreakpointLabels::BreakpointLabels(std::function<bool(int row)> hasBreakpoint)
    : hasBreakpoint(std::move(hasBreakpoint)) {}

const wxGridRowHeaderRenderer &BreakpointLabels::GetRowHeaderRenderer(int row) {
    return hasBreakpoint(row) ? marked : wxGridCellAttrProvider::GetRowHeaderRenderer(row);
}

void BreakpointLabels::MarkedLabel::DrawBorder(const wxGrid &grid, wxDC &dc, wxRect &rect) const {
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    wxGridRowHeaderRendererDefault::DrawBorder(grid, dc, rect);
}
