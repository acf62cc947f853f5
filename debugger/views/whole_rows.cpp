#include "debugger/views/whole_rows.h"

void scrollByWholeRows(wxGrid *grid) {
    // The rows all keep the default height; the grid then scrolls in steps of it.
    grid->SetScrollLineY(grid->GetDefaultRowSize());
    grid->ForceRefresh();
}
