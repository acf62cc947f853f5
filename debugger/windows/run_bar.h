// The debugger's commands beyond the form's buttons: menus with keyboard shortcuts, a toolbar
// with the run buttons and the speed, and a status line with the run's outcome and counters,
// all made from the rows of the window's commands. They sit outside the form's sizers, so every
// control of the form keeps its place.
#pragma once

#include "debugger/windows/commands.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>

struct RunBar {
    wxButton *continueButton;
    wxButton *cursorButton;
    wxButton *stopButton;
    wxButton *backInstructionButton;
    wxButton *backCycleButton;
    wxButton *disconnectButton;
    wxChoice *speedChoice; // one item per `runSpeeds` entry, in that order
};

// Adds the "Archivo", "Ejecución" and "Ver" menus (to the frame's menu bar, made if missing),
// the toolbar, the status line and the shortcuts.
RunBar buildRunBar(wxFrame *frame);

// The item of the speed list that shows `speed` (instructions per second).
int speedItem(int speed);

// The debugger's keys in another of its windows (datapath, logs, board panel): each command goes
// to `owner`, as if pressed there, whichever window has the focus.
void shareShortcuts(wxFrame *window, wxFrame *owner);
