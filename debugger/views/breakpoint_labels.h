// The listing's row labels: a row with a breakpoint gets a red label with light text (grey while
// it is disabled), which leaves the row's own colour (orange for the current row) untouched.
#pragma once

#include <wx/grid.h>

#include <functional>

class BreakpointLabels : public wxGridCellAttrProvider {
  public:
    // `enabled`: whether the breakpoint a row has stops runs; none given, every one does.
    explicit BreakpointLabels(std::function<bool(int row)> hasBreakpoint,
                              std::function<bool(int row)> enabled = {});
    const wxGridRowHeaderRenderer &GetRowHeaderRenderer(int row) override;

  private:
    class MarkedLabel : public wxGridRowHeaderRendererDefault {
      public:
        explicit MarkedLabel(bool enabled) : enabled(enabled) {}
        void DrawBorder(const wxGrid &grid, wxDC &dc, wxRect &rect) const override;
        void DrawLabel(const wxGrid &grid, wxDC &dc, const wxString &value, const wxRect &rect,
                       int horizAlign, int vertAlign, int textOrientation) const override;

      private:
        bool enabled;
    };

    std::function<bool(int row)> hasBreakpoint;
    std::function<bool(int row)> enabled;
    MarkedLabel marked{true};
    MarkedLabel disabled{false};
};
