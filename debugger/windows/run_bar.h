// The debugger's commands beyond the form's buttons: menus with keyboard shortcuts, a toolbar
// with the run buttons and the speed, and a status line with the run's outcome and counters.
// They sit outside the form's sizers, so every control of the form keeps its place.
#pragma once

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>

#include <vector>

enum RunCommandId : int {
    openSourceId = wxID_HIGHEST + 100,
    reassembleId,
    diagnosticsId,
    stepInstructionId,
    stepCycleId,
    continueId,
    runToCursorId,
    stopRunId,
    breakpointId,
    connectId,
    activateStartId,
    stepBackInstructionId,
    stepBackCycleId,
    historyId,
    timingId,
};

struct Shortcut {
    int flags; // wxACCEL_CTRL, wxACCEL_SHIFT or wxACCEL_NORMAL
    int key;
    RunCommandId command;
};

// Every shortcut of the window; the first one of each command is shown in its menu.
extern const std::vector<Shortcut> shortcuts;

struct RunBar {
    wxButton *continueButton;
    wxButton *cursorButton;
    wxButton *stopButton;
    wxButton *backInstructionButton;
    wxButton *backCycleButton;
    wxChoice *speedChoice; // one item per `runSpeeds` entry, in that order
};

// Adds the "Archivo", "Ejecución" and "Ver" menus (to the frame's menu bar, made if missing),
// the toolbar, the status line and the shortcuts.
RunBar buildRunBar(wxFrame *frame);

// The debugger's keys in another of its windows (datapath, logs, board panel): each command goes
// to `owner`, as if pressed there, whichever window has the focus.
void shareShortcuts(wxFrame *window, wxFrame *owner);
