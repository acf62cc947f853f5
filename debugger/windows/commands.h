// The main window's commands, one row each: where it stands in the menus and on the toolbar,
// its keys, when it may be used, and what it does. The menus, the toolbar, the keys and the
// form's buttons all take a command from its row, and are enabled by its one rule.
#pragma once

#include "session/board_session.h"

#include <wx/defs.h>

#include <vector>

enum CommandId : int {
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
    restartWithDataId,
    disconnectId,
    activateStartId,
    stepBackInstructionId,
    stepBackCycleId,
    historyId,
    timingId,
    changePortId,
    toggleClockId,
    showDatapathId,
    saveDataId,
    stepOverId,
    stepOutId,
    quitId,
    stackId,
    instructionSetId,
    aboutId,
    breakpointListId,
    saveSourceId,
    undoId,
    redoId,
    findId,
    goToLineId,
    newSourceId,
    lastCommandId = newSourceId,
};

// What a command's rule looks at.
struct CommandContext {
    SessionMode mode = SessionMode::disconnected;
    bool busy = false;          // a run or a replay holds the board
    bool programChosen = false; // a program image is chosen, to be loaded by "Conectar"
    bool dataChosen = false;    // a data file is chosen in "Datos:"
    SessionError stepBackRefusal = SessionError::none;
};

struct Key {
    int flags; // wxACCEL_CTRL, wxACCEL_SHIFT or wxACCEL_NORMAL
    int key;
};

class Interfaz_Debug;

struct Command {
    CommandId id;
    const char *menu;  // the menu it is in, '&' before its mnemonic; nullptr: only the form's
    bool separated;    // a line before it in its menu
    const char *label; // its menu entry; a form's button keeps the form's
    int toolbarPlace;  // from 1, left to right; 0: not on the toolbar
    const char *toolLabel;
    std::vector<Key> keys; // the first one is written in its menu entry
    bool (*enabled)(const CommandContext &);
    // Its menu entry's help line says why the rule refuses it.
    bool saysWhy;
    void (Interfaz_Debug::*action)();
};

// Every command of the main window, in the order of its menus (labels are UTF-8).
const std::vector<Command> &windowCommands();
const Command &commandRow(CommandId id);

// One key of a command, as the window's key table holds it.
struct Shortcut {
    int flags;
    int key;
    CommandId command;
};
// Every key of every command.
std::vector<Shortcut> windowShortcuts();
