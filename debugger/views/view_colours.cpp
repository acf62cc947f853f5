#include "debugger/views/view_colours.h"

#include <wx/settings.h>

// Light theme: the listing's white and orange rows, the yellow registers, the blue and green
// device rows, and red and black signal labels, as the debugger has always shown them.
// Dark theme: what sits on the theme's own dark fields gets a lighter shade (change marks,
// signals, pointer frames, error rows); the coloured backgrounds that read well on both (the
// orange current row, the yellow registers, the device rows, the red breakpoint label) stay,
// each with a fixed text colour of its own.
ViewColours viewColoursFor(bool dark) {
    const wxColour black(0, 0, 0), white(255, 255, 255);
    ViewColours c;
    c.rowText = dark ? wxColour(238, 238, 236) : black;
    c.rowBackground = dark ? wxColour(45, 45, 45) : white;
    c.currentRowText = black;
    c.currentRowBackground = wxColour(255, 197, 0);
    c.changedText = dark ? wxColour(255, 128, 118) : wxColour(170, 0, 0);
    c.registerText = black;
    c.registerBackground = wxColour(255, 255, 128);
    c.registerChangedText = wxColour(170, 0, 0);
    c.breakpointLabel = wxColour(220, 40, 40);
    c.breakpointLabelText = white;
    c.disabledBreakpointLabel = wxColour(150, 150, 150); // white text reads on it, as on the red
    c.errorRowText = dark ? wxColour(255, 235, 235) : black;
    c.errorRowBackground = dark ? wxColour(110, 28, 28) : wxColour(255, 224, 224);
    c.errorLabel = wxColour(200, 0, 0);
    c.errorLabelText = white;
    c.dimmedText = wxColour(150, 150, 150); // half way between either theme's text and field
    c.spFrame = dark ? wxColour(100, 165, 255) : wxColour(0, 90, 220);
    c.marFrame = dark ? wxColour(240, 110, 240) : wxColour(200, 0, 200);
    c.signalOn = dark ? wxColour(255, 100, 100) : wxColour(255, 0, 0);
    c.signalOff = dark ? wxColour(238, 238, 236) : black;
    c.ioInputText = white; // on a saturated blue
    c.ioInputBackground = wxColour(32, 48, 255);
    c.ioOutputText = black; // on a bright green
    c.ioOutputBackground = wxColour(32, 255, 92);
    c.badInputText = black;
    c.badInputBackground = wxColour(255, 190, 190);
    // The editor's tokens: dark shades on white and on the orange line, light ones on the dark
    // field and on the amber line.
    c.sourceMnemonic = dark ? wxColour(110, 170, 255) : wxColour(0, 0, 170);
    c.sourceRegister = dark ? wxColour(220, 150, 255) : wxColour(128, 0, 128);
    c.sourceNumber = dark ? wxColour(255, 180, 100) : wxColour(140, 60, 0);
    c.sourceName = dark ? wxColour(90, 210, 200) : wxColour(0, 95, 95);
    c.sourceDirective = dark ? wxColour(255, 130, 200) : wxColour(150, 0, 100);
    c.sourceComment = dark ? wxColour(120, 200, 120) : wxColour(0, 100, 0);
    c.sourceUnexpected = dark ? wxColour(255, 130, 130) : wxColour(170, 0, 0);
    c.sourceCurrentLine = dark ? wxColour(72, 55, 0) : c.currentRowBackground;
    c.errorNoteText = dark ? wxColour(255, 190, 190) : wxColour(150, 0, 0);
    c.errorNoteBackground = dark ? wxColour(90, 30, 30) : wxColour(255, 228, 228);
    c.warningNoteText = dark ? wxColour(255, 225, 150) : wxColour(120, 90, 0);
    c.warningNoteBackground = dark ? wxColour(80, 65, 20) : wxColour(255, 245, 210);
    c.errorSquiggle = dark ? wxColour(255, 90, 90) : wxColour(220, 0, 0);
    c.warningSquiggle = dark ? wxColour(230, 180, 60) : wxColour(170, 115, 0);
    return c;
}

bool darkTheme() {
    return wxSystemSettings::GetAppearance().IsUsingDarkBackground();
}

const ViewColours &viewColours() {
    static const ViewColours colours = [] {
        const bool dark = darkTheme();
        ViewColours c = viewColoursFor(dark);
        if (dark) {
            // Plain rows and idle labels in the theme's own colours, as the controls around them.
            c.rowText = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
            c.rowBackground = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
            c.signalOff = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
        }
        return c;
    }();
    return colours;
}
