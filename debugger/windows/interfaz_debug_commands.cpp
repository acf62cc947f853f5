// The main window's commands: their rows, and what each does. A new command is a row here and
// the action it names.
#include "debugger/windows/interfaz_debug.h"

#include "debugger/app/dialogs.h"
#include "debugger/app/window_text.h"
#include "debugger/datapath/ventana_imagen.h"
#include "debugger/views/source_editor.h"
#include "debugger/windows/breakpoint_window.h"
#include "debugger/windows/history_window.h"
#include "debugger/windows/instruction_window.h"
#include "debugger/windows/program_images.h"
#include "debugger/windows/source_assembly.h"
#include "debugger/windows/source_editing.h"
#include "debugger/windows/stack_window.h"
#include "debugger/windows/timing_window.h"
#include "session/session_texts.h"
#include "session/step_over.h"

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/utils.h>

namespace {

// When a command may be used, from what the session is doing.
bool always(const CommandContext &) {
    return true;
}
bool notBusy(const CommandContext &c) {
    return !c.busy;
}
bool notRunning(const CommandContext &c) {
    return c.mode != SessionMode::running;
}
// A request of the user's own: the board is connected and nothing else holds it.
bool boardFree(const CommandContext &c) {
    return c.mode != SessionMode::disconnected && c.mode != SessionMode::running && !c.busy;
}
bool programToLoad(const CommandContext &c) {
    return c.mode != SessionMode::running && c.programChosen;
}
bool programAndDataToLoad(const CommandContext &c) {
    return programToLoad(c) && !c.busy && c.dataChosen;
}
bool runGoingOn(const CommandContext &c) {
    return c.busy;
}
bool stepToGoBackOver(const CommandContext &c) {
    return c.stepBackRefusal == SessionError::none;
}

// Why a command's rule refuses it now, in the session's words; `none` where nothing is worth
// saying (no run to stop).
SessionError whyRefused(const Command &command, const CommandContext &c) {
    if (command.saysWhy) {
        return c.stepBackRefusal;
    }
    if (command.enabled == runGoingOn) {
        return SessionError::none;
    }
    if (c.busy || c.mode == SessionMode::running) {
        return SessionError::busy;
    }
    if (!c.programChosen) {
        return SessionError::noProgram;
    }
    return c.mode == SessionMode::disconnected ? SessionError::notConnected : SessionError::none;
}

} // namespace

const std::vector<Command> &windowCommands() {
    using W = Interfaz_Debug;
    // Alt and the letter after '&' open the menu; no two menus share one.
    const char *const file = "&Archivo";
    const char *const edit = "E&ditar";
    const char *const run = "&Ejecución";
    const char *const view = "&Ver";
    const char *const help = "A&yuda";
    static const std::vector<Command> rows = {
        {newSourceId,
         file,
         false,
         "Nuevo fuente",
         0,
         nullptr,
         {{wxACCEL_CTRL, 'N'}},
         notBusy,
         false,
         &W::newSource},
        {openSourceId,
         file,
         false,
         "Abrir fuente...",
         0,
         nullptr,
         {{wxACCEL_CTRL, 'O'}},
         notBusy,
         false,
         &W::openSource},
        {saveSourceId,
         file,
         false,
         "Guardar fuente",
         0,
         nullptr,
         {{wxACCEL_CTRL, 'S'}},
         always,
         false,
         &W::saveSource},
        {reassembleId,
         file,
         false,
         "Reensamblar y recargar",
         0,
         nullptr,
         {{wxACCEL_CTRL, 'R'}},
         notBusy,
         false,
         &W::reassemble},
        {quitId, file, true, "Salir", 0, nullptr, {{wxACCEL_CTRL, 'Q'}}, always, false, &W::quit},
        {undoId,
         edit,
         false,
         "Deshacer",
         0,
         nullptr,
         {{wxACCEL_CTRL, 'Z'}},
         always,
         false,
         &W::undo},
        {redoId,
         edit,
         false,
         "Rehacer",
         0,
         nullptr,
         {{wxACCEL_CTRL, 'Y'}, {wxACCEL_CTRL | wxACCEL_SHIFT, 'Z'}},
         always,
         false,
         &W::redo},
        {findId,
         edit,
         true,
         "Buscar...",
         0,
         nullptr,
         {{wxACCEL_CTRL, 'F'}},
         always,
         false,
         &W::find},
        {goToLineId,
         edit,
         false,
         "Ir a la línea...",
         0,
         nullptr,
         {{wxACCEL_CTRL, 'G'}},
         always,
         false,
         &W::goToLine},
        {connectId,
         run,
         false,
         "Conectar",
         0,
         nullptr,
         {{wxACCEL_NORMAL, WXK_F6}},
         programToLoad,
         false,
         &W::connect},
        {restartWithDataId,
         run,
         false,
         "Reiniciar con los datos del fichero",
         0,
         nullptr,
         {{wxACCEL_CTRL | wxACCEL_SHIFT, WXK_F5}},
         programAndDataToLoad,
         false,
         &W::restartWithData},
        {disconnectId,
         run,
         false,
         "Desconectar",
         6,
         "Desconectar",
         {{wxACCEL_SHIFT, WXK_F6}},
         boardFree,
         false,
         &W::disconnectBoard},
        {activateStartId,
         run,
         false,
         "Activar Start",
         0,
         nullptr,
         {{wxACCEL_NORMAL, WXK_F8}},
         boardFree,
         false,
         &W::activateStart},
        {stepInstructionId,
         run,
         true,
         "Ejecutar instrucción",
         0,
         nullptr,
         {{wxACCEL_NORMAL, WXK_F10}},
         boardFree,
         false,
         &W::stepInstruction},
        {stepCycleId,
         run,
         false,
         "Ejecutar ciclo",
         0,
         nullptr,
         {{wxACCEL_NORMAL, WXK_F11}},
         boardFree,
         false,
         &W::stepCycle},
        {stepOverId,
         run,
         false,
         "Paso por encima",
         0,
         nullptr,
         {{wxACCEL_CTRL, WXK_F10}},
         boardFree,
         false,
         &W::stepOverCall},
        {stepOutId,
         run,
         false,
         "Salir de la subrutina",
         0,
         nullptr,
         {{wxACCEL_CTRL, WXK_F11}},
         boardFree,
         false,
         &W::stepOutOfCall},
        {stepBackInstructionId,
         run,
         false,
         "Retroceder instrucción",
         4,
         "Retroceder instrucción",
         {{wxACCEL_SHIFT, WXK_F10}},
         stepToGoBackOver,
         true,
         &W::stepBackInstruction},
        {stepBackCycleId,
         run,
         false,
         "Retroceder ciclo",
         5,
         "Retroceder ciclo",
         {{wxACCEL_SHIFT, WXK_F11}},
         stepToGoBackOver,
         true,
         &W::stepBackCycle},
        {continueId,
         run,
         true,
         "Continuar",
         1,
         "Continuar (F5)",
         {{wxACCEL_NORMAL, WXK_F5}},
         boardFree,
         false,
         &W::continueRun},
        {runToCursorId,
         run,
         false,
         "Ejecutar hasta el cursor",
         2,
         "Hasta el cursor",
         {},
         boardFree,
         false,
         &W::runToCursor},
        {stopRunId,
         run,
         false,
         "Detener",
         3,
         "Detener (Esc)",
         {{wxACCEL_SHIFT, WXK_F5}, {wxACCEL_NORMAL, WXK_ESCAPE}},
         runGoingOn,
         false,
         &W::stopRun},
        {breakpointId,
         run,
         true,
         "Poner o quitar punto de ruptura",
         0,
         nullptr,
         {{wxACCEL_NORMAL, WXK_F9}},
         always,
         false,
         &W::toggleBreakpoint},
        {diagnosticsId,
         view,
         false,
         "Diagnósticos del ensamblador",
         0,
         nullptr,
         {},
         always,
         false,
         &W::showDiagnostics},
        {historyId, view, false, "Historial", 0, nullptr, {}, always, false, &W::showHistory},
        {timingId, view, false, "Cronograma", 0, nullptr, {}, always, false, &W::showTiming},
        {stackId, view, false, "Pila", 0, nullptr, {}, always, false, &W::showStack},
        {breakpointListId,
         view,
         false,
         "Puntos de ruptura",
         0,
         nullptr,
         {{wxACCEL_CTRL | wxACCEL_ALT, 'B'}},
         always,
         false,
         &W::showBreakpoints},
        {instructionSetId,
         help,
         false,
         "Juego de instrucciones",
         0,
         nullptr,
         {},
         always,
         false,
         &W::showInstructionSet},
        {aboutId, help, false, "Acerca de", 0, nullptr, {}, always, false, &W::showAbout},
        // The form's own buttons: the form gives them their labels (the clock's changes).
        {changePortId,
         nullptr,
         false,
         "Cambiar",
         0,
         nullptr,
         {},
         notRunning,
         false,
         &W::changePort},
        {toggleClockId,
         nullptr,
         false,
         "Habilitar Reloj",
         0,
         nullptr,
         {},
         boardFree,
         false,
         &W::toggleClock},
        {showDatapathId,
         nullptr,
         false,
         "Mostrar Unidad De Datos",
         0,
         nullptr,
         {},
         always,
         false,
         &W::showDatapath},
        {saveDataId,
         nullptr,
         false,
         "Guardar Memoria Datos",
         0,
         nullptr,
         {},
         always,
         false,
         &W::saveData},
    };
    return rows;
}

const Command &commandRow(CommandId id) {
    const std::vector<Command> &rows = windowCommands();
    return *std::find_if(rows.begin(), rows.end(), [id](const Command &c) { return c.id == id; });
}

std::vector<Shortcut> windowShortcuts() {
    std::vector<Shortcut> keys;
    for (const Command &command : windowCommands()) {
        for (const Key &key : command.keys) {
            keys.push_back({key.flags, key.key, command.id});
        }
    }
    return keys;
}

// ---- running a command

CommandContext Interfaz_Debug::commandContext() const {
    CommandContext now;
    now.mode = session.mode();
    now.busy = session.busy();
    now.programChosen = !binPicker->GetPath().empty();
    now.dataChosen = !dataPicker->GetPath().empty();
    now.stepBackRefusal = session.stepBackRefusal();
    return now;
}

void Interfaz_Debug::perform(CommandId id) {
    (this->*commandRow(id).action)();
}

void Interfaz_Debug::runCommand(CommandId id) {
    const Command &command = commandRow(id);
    const CommandContext now = commandContext();
    if (command.enabled(now)) {
        perform(id);
        return;
    }
    // A key does nothing where its command is greyed: the status line says why.
    if (const SessionError why = whyRefused(command, now); why != SessionError::none) {
        SetStatusText(utf8(command.label) + ": " + utf8(errorText(why).text), 0);
    }
}

void Interfaz_Debug::applyCommands() {
    const CommandContext now = commandContext();
    wxMenuBar *menus = GetMenuBar();
    for (const Command &command : windowCommands()) {
        const bool enabled = command.enabled(now);
        if (wxMenuItem *item = menus->FindItem(command.id)) {
            item->Enable(enabled);
            if (command.saysWhy) {
                item->SetHelp(utf8(errorText(now.stepBackRefusal).text));
            }
        }
    }
    for (const auto &[id, control] : commandControls) {
        const Command &command = commandRow(id);
        const bool enabled = command.enabled(now);
        control->Enable(enabled);
        if (command.saysWhy && command.toolLabel != nullptr) {
            // A greyed button says why in its tooltip, as its menu entry does in the status line.
            const wxString why = enabled ? wxString() : utf8(errorText(now.stepBackRefusal).text);
            const wxString tip =
                why.empty() ? utf8(command.toolLabel) : utf8(command.toolLabel) + ": " + why;
            if (control->GetToolTipText() != tip) {
                control->SetToolTip(tip);
            }
        }
    }
    // The speed is the run control's; the list only shows it.
    const int speed = speedItem(session.runControl().speed());
    if (runBar.speedChoice->GetSelection() != speed) {
        runBar.speedChoice->SetSelection(speed);
    }
}

void Interfaz_Debug::sayWhyGreyed(wxMenu *menu) {
    const CommandContext now = commandContext();
    for (const Command &command : windowCommands()) {
        if (command.saysWhy && !command.enabled(now) && menu != nullptr &&
            menu->FindItem(command.id) != nullptr) {
            SetStatusText(utf8(command.label) + ": " + utf8(errorText(now.stepBackRefusal).text),
                          0);
            return;
        }
    }
}

void Interfaz_Debug::bindCommands() {
    runBar = buildRunBar(this);
    // The form's buttons are the commands' too: one rule enables them with their menu entries.
    commandControls = {
        {changePortId, changePortButton},
        {connectId, connectButton},
        {activateStartId, startButton},
        {stepCycleId, cycleButton},
        {stepInstructionId, instructionButton},
        {toggleClockId, clockButton},
        {showDatapathId, datapathButton},
        {saveDataId, saveDataButton},
        {continueId, runBar.continueButton},
        {runToCursorId, runBar.cursorButton},
        {stopRunId, runBar.stopButton},
        {stepBackInstructionId, runBar.backInstructionButton},
        {stepBackCycleId, runBar.backCycleButton},
        {disconnectId, runBar.disconnectButton},
    };
    const auto handler = [this](wxCommandEvent &event) {
        runCommand(static_cast<CommandId>(event.GetId()));
    };
    // The toolkit does not highlight a greyed entry, so its help line would never be seen: the
    // menu says why as it opens, once the frame has cleared the status line for the menu.
    Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent &event) {
        event.Skip();
        wxMenu *menu = event.GetMenu();
        CallAfter([this, menu] { sayWhyGreyed(menu); });
    });
    Bind(wxEVT_MENU, handler, openSourceId, lastCommandId);
    Bind(wxEVT_BUTTON, handler, openSourceId, lastCommandId); // the toolbar's
}

// ---- the actions

void Interfaz_Debug::newSource() {
    editing->newSource();
}

void Interfaz_Debug::openSource() {
    assembly->chooseSource();
}

void Interfaz_Debug::reassemble() {
    editing->saveAndAssemble();
}

void Interfaz_Debug::saveSource() {
    editing->save();
}

void Interfaz_Debug::undo() {
    editing->undo();
}

void Interfaz_Debug::redo() {
    editing->redo();
}

void Interfaz_Debug::find() {
    editing->find();
}

void Interfaz_Debug::goToLine() {
    editing->goToLine();
}

void Interfaz_Debug::changePort() {
    portName = deviceName(portText->GetValue());
    session.setDevice(portName);
}

void Interfaz_Debug::connect() {
    wxBusyCursor busy;
    // The field must never show one device while the link talks to another.
    if (deviceName(portText->GetValue()) != portName) {
        changePort();
    }
    session.connect();
}

void Interfaz_Debug::restartWithData() {
    wxBusyCursor busy;
    // The file's bytes, not what the board's memory holds now: the run starts over from them.
    if (!images->reloadDataFile()) {
        return;
    }
    // Connected, the data went with the program at once and the board waits for its start.
    if (!session.boardReady()) {
        connect(); // which sends the program with the data just read
    }
    if (session.boardReady()) {
        session.activateStart();
    }
}

void Interfaz_Debug::disconnectBoard() {
    // The program, its listing and the pickers stay: one "Conectar" takes the board again.
    showDisconnected(false);
    SetStatusText(utf8("Desconectado: la placa queda libre para otros programas."), 0);
}

void Interfaz_Debug::activateStart() {
    wxBusyCursor busy;
    session.activateStart();
}

void Interfaz_Debug::stepInstruction() {
    wxBusyCursor busy;
    session.step(StepKind::instruction);
}

void Interfaz_Debug::stepCycle() {
    wxBusyCursor busy;
    session.step(StepKind::cycle);
}

void Interfaz_Debug::stepOverCall() {
    commitOpenEdit();
    wxBusyCursor busy;
    ::stepOver(session, runRules);
}

void Interfaz_Debug::stepOutOfCall() {
    commitOpenEdit();
    ::stepOut(session, runRules);
}

void Interfaz_Debug::quit() {
    Close(); // as the window's own close box: what closing asks first is asked
}

void Interfaz_Debug::toggleClock() {
    wxBusyCursor busy;
    session.setClock(session.mode() != SessionMode::freeClock);
}

void Interfaz_Debug::stepBackInstruction() {
    wxBusyCursor busy;
    session.stepBack(StepKind::instruction);
}

void Interfaz_Debug::stepBackCycle() {
    wxBusyCursor busy;
    session.stepBack(StepKind::cycle);
}

void Interfaz_Debug::continueRun() {
    startRun(false);
}

void Interfaz_Debug::runToCursor() {
    startRun(true);
}

void Interfaz_Debug::stopRun() {
    session.stop();
    // A board that fell silent in the middle of a request holds the end back until the link
    // gives up on it: the stop is seen to be taken meanwhile.
    SetStatusText(utf8("Deteniendo..."), 0);
}

void Interfaz_Debug::toggleBreakpoint() {
    // In the editor, the line of its cursor; elsewhere the listing's row.
    if (SourceEditor *editor = views->sourceView; FindFocus() == editor) {
        const int line = editor->GetCurrentLine();
        if (const int address = editor->addressAt(line); address >= 0) {
            session.toggleBreakpoint(address);
        } else {
            // A comment, a blank, or a line typed since the last assembly: F9 says why it does
            // nothing there.
            SetStatusText(wxString::Format(utf8("La línea %d no tiene instrucción en el programa "
                                                "cargado (Ctrl+R ensambla el texto)."),
                                           line + 1),
                          0);
        }
        return;
    }
    session.toggleBreakpoint(listingGrid->GetGridCursorRow());
}

void Interfaz_Debug::showDiagnostics() {
    assembly->diagnosticsWindow->Show();
}

void Interfaz_Debug::showHistory() {
    historyWindow->Show();
    historyWindow->follow();
}

void Interfaz_Debug::showStack() {
    stackWindow->Show();
    stackWindow->follow();
}

void Interfaz_Debug::showBreakpoints() {
    breakpointWindow->Show();
    breakpointWindow->Raise();
    breakpointWindow->follow();
}

void Interfaz_Debug::showInstructionSet() {
    if (instructionWindow == nullptr) {
        instructionWindow = new InstructionWindow(this);
        instructionWindow->CentreOnScreen(); // wide: it fits a small screen only whole
        shareShortcuts(instructionWindow, this);
    }
    instructionWindow->Show();
    instructionWindow->Raise();
}

void Interfaz_Debug::showAbout() {
    showMessage(utf8("DebugKYR " KYR_VERSION "\n\nDepurador del procesador KYR de 8 bits: paso a "
                     "paso, hacia atrás, con la placa o sin ella."),
                "Acerca de");
}

void Interfaz_Debug::showTiming() {
    timingWindow->Show();
    timingWindow->follow();
}

void Interfaz_Debug::showDatapath() {
    // It opens clear of the register and bus fields and the listing, as far as the screen allows,
    // placed once: beside the form as it stands unscrolled, where the user finds it at first.
    if (!datapathWindow->placed()) {
        formPanel->Scroll(0, 0);
    }
    wxRect registers = irText->GetScreenRect();
    for (wxWindow *field : {aluOutText, r0Text, r7Text}) {
        registers.Union(field->GetScreenRect());
    }
    datapathWindow->showBeside(GetScreenRect(), {registers, listingGrid->GetScreenRect()});
}

void Interfaz_Debug::saveData() {
    images->saveDataMemory();
}
