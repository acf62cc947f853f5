// The theme's paddings around text fields, buttons and check boxes would make the main window
// wider than its 1280 pixels (and the 40-pixel register fields too narrow for "$0A"). This trims
// them for the program's own windows, once per process, before the first control is made.
#pragma once

void compactThemePaddings();

class wxChoice;

// Windows sizes a choice to its longest text and no more, so that the text touches the arrow:
// this gives it room. Elsewhere it does nothing.
void roomForArrow(wxChoice &choice);
