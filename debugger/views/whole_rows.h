// A grid that scrolls by whole rows: one step of its scroll bar, its wheel or its keys is one
// row's height, so that after any scroll the top row stands whole under the column labels and a
// row brought into view is seen whole.
#pragma once

#include <wx/grid.h>

void scrollByWholeRows(wxGrid *grid);
