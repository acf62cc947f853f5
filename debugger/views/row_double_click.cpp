/*
 * Single clicks on cells and labels store their row in one shared variable; the double-click that
 * follows takes that row, clears it and passes it to the action.
 */
#include "debugger/views/row_double_click.h"

#include <memory>

void bindRowDoubleClick(wxGrid *grid, std::function<void(int row)> action) {
    const auto clicked = std::make_shared<int>(wxNOT_FOUND);
    const auto remember = [clicked](wxGridEvent &event) {
        event.Skip(); // the grid moves its cursor, and may scroll
        *clicked = event.GetRow();
    };
    const auto doubleClicked = [clicked, action = std::move(action)](wxGridEvent &event) {
        // With no click remembered, the double-click event's own row is used.
        const int row = *clicked != wxNOT_FOUND ? *clicked : event.GetRow();
        *clicked = wxNOT_FOUND;
        action(row);
    };
    grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, remember);
    grid->Bind(wxEVT_GRID_LABEL_LEFT_CLICK, remember);
    grid->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, doubleClicked);
    grid->Bind(wxEVT_GRID_LABEL_LEFT_DCLICK, doubleClicked);
}
