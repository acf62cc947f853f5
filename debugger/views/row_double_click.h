// A double-click on a grid's row, as the user aimed it: the first click may scroll a row that
// was half in sight into view, and the second would then land on the row below.
#pragma once

#include <wx/grid.h>

#include <functional>

// `action` gets the row of the double-click's first click, on a cell or on a row label.
void bindRowDoubleClick(wxGrid *grid, std::function<void(int row)> action);
