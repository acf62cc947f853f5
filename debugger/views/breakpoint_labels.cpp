/*
 * Picks the renderer for a row label whenever the grid asks for one: rows the predicate reports
 * get the marked label, the others the grid's own. No breakpoint state is kept here, so a change
 * shows only once the labels are repainted.
 */
#include "debugger/views/breakpoint_labels.h"

#include "debugger/views/view_colours.h"

#include <wx/dc.h>

BreakpointLabels::BreakpointLabels(std::function<bool(int row)> hasBreakpoint)
    : hasBreakpoint(std::move(hasBreakpoint)) {}

const wxGridRowHeaderRenderer &BreakpointLabels::GetRowHeaderRenderer(int row) {
    return hasBreakpoint(row) ? marked : wxGridCellAttrProvider::GetRowHeaderRenderer(row);
}

void BreakpointLabels::MarkedLabel::DrawBorder(const wxGrid &grid, wxDC &dc, wxRect &rect) const {
    dc.SetBrush(wxBrush(viewColours().breakpointLabel));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    // The default border goes on last, since the filled rectangle would cover it.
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
