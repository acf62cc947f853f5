// The listing's row labels: a row with a breakpoint gets a red label with light text, which leaves
// the row's own colour (orange for the current row) untouched.
#pragma once

#include <wx/grid.h>

#include <functional>

class BreakpointLabels : public wxGridCellAttrProvider {
  public:
    explicit BreakpointLabels(std::function<bool(int row)> hasBreakpoint);
    const wxGridRowHeaderRenderer &GetRowHeaderRenderer(int row) override;

  private:
    class MarkedLabel : public wxGridRowHeaderRendererDefault {
      public:
        void DrawBorder(const wxGrid &grid, wxDC &dc, wxRect &rect) const override;
        void DrawLabel(const wxGrid &grid, wxDC &dc, const wxString &value, const wxRect &rect,
                       int horizAlign, int vertAlign, int textOrientation) const override;
    };

    std::function<bool(int row)> hasBreakpoint;
    MarkedLabel marked;
};
