// The colours the views paint with, in one table: one for a light theme and one for a dark one.
// A view that sets a background sets the text colour with it, so that no theme's own text colour
// ends up on a background chosen here. The source editor takes its colours from here too.
#pragma once

#include <wx/colour.h>

struct ViewColours {
    // A plain row of the listing and of the source.
    wxColour rowText, rowBackground;
    // The row of the instruction being fetched.
    wxColour currentRowText, currentRowBackground;
    // A value the last step changed, on the theme's field or grid colour.
    wxColour changedText;
    // R0 to R7: their fields keep their yellow on every theme.
    wxColour registerText, registerBackground, registerChangedText;
    // The label of a row with a breakpoint, and of one whose breakpoint is disabled.
    wxColour breakpointLabel, breakpointLabelText, disabledBreakpointLabel;
    // A source line the assembler complained about, and its line number.
    wxColour errorRowText, errorRowBackground, errorLabel, errorLabelText;
    // Listing rows past the end of the program.
    wxColour dimmedText;
    // The frames around the cells SP and MAR point at.
    wxColour spFrame, marFrame;
    // The labels of an active and an idle control signal.
    wxColour signalOn, signalOff;
    // The data grid's device rows: $80 and $81 are inputs, $82 and $83 outputs.
    wxColour ioInputText, ioInputBackground, ioOutputText, ioOutputBackground;
    // A field whose text was not accepted.
    wxColour badInputText, badInputBackground;
    // The source editor's tokens, on the plain rows' background and on its current line.
    wxColour sourceMnemonic, sourceRegister, sourceNumber, sourceName, sourceDirective,
        sourceComment, sourceUnexpected;
    // The editor's current line: its tokens keep their colours there, so on a dark theme it is
    // a dark amber rather than the listing's orange under black text.
    wxColour sourceCurrentLine;
    // The notes under a line in error or with a warning, and the squiggles under the faults.
    wxColour errorNoteText, errorNoteBackground, warningNoteText, warningNoteBackground;
    wxColour errorSquiggle, warningSquiggle;
};

// The table for a light or a dark theme, with the theme's own text and window colours given as
// fixed values.
ViewColours viewColoursFor(bool dark);
// The table for the running theme, with the theme's own colours where a view follows it.
const ViewColours &viewColours();
// Whether the theme draws light text on dark fields.
bool darkTheme();
