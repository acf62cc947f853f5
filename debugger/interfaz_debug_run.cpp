// Runs that go on by themselves, breakpoints, and the commands of the menus, the toolbar and
// the keyboard. The policy is RunControl's; this file does the board requests and the drawing.
// A run steps in slices from a timer, so the window keeps answering while it goes on.
#include "interfaz_debug.h"

#include "app_icon.h"
#include "breakpoint_labels.h"
#include "byte_text.h"
#include "dialogs.h"
#include "source_view.h"
#include "window_text.h"
#include "work_files.h"

#include <fstream>

namespace {

using Clock = RunControl::Clock;

// The order must follow RunEnd, since showRunStatus uses the enum value as the index. %s receives
// the program counter.
const char *const endTexts[] = {
    // indexed by RunEnd
    "",
    "Punto de ruptura en $%s",
    "Detenido en el cursor, $%s",
    "Programa terminado (STOP)",
    "Detenido por el usuario en $%s",
    "Ejecución interrumpida por un error",
};

} // namespace

// Creates the run bar and the diagnostics window and connects every command to its action. It has
// to run before the other methods here, which use both without testing them.
void Interfaz_Debug::bindRunCommands() {
    runBar = buildRunBar(this);
    // The table takes ownership of the provider. Breakpoints are looked up through the lambda, so
    // they are stored in run alone.
    listingGrid->GetTable()->SetAttrProvider(
        new BreakpointLabels([this](int row) { return run.hasBreakpoint(row); }));

    // Menu entries and tools send wxEVT_MENU, buttons send wxEVT_BUTTON; binding both lets one id
    // serve them all.
    const auto command = [this](int id, std::function<void()> action) {
        const auto handler = [action](wxCommandEvent &) { action(); };
        Bind(wxEVT_MENU, handler, id);
        Bind(wxEVT_BUTTON, handler, id);
    };
    command(openSourceId, [this] { chooseSource(); });
    command(reassembleId, [this] { reassemble(); });
    command(diagnosticsId, [this] { diagnosticsWindow->Show(); });
    command(stepInstructionId, [this] {
        if (canStep()) {
            // The form's own handler gets a made-up click, so a step from the menu or a key does
            // the same as the button.
            wxCommandEvent click(wxEVT_BUTTON, instructionButton->GetId());
            OnStepInstruction(click);
        }
    });
    command(stepCycleId, [this] {
        if (canStep()) {
            wxCommandEvent click(wxEVT_BUTTON, cycleButton->GetId());
            OnStepCycle(click);
        }
    });
    command(continueId, [this] { startRun(-1); });
    command(runToCursorId, [this] { startRun(listingGrid->GetGridCursorRow()); });
    command(stopRunId, [this] { stopRun(); });
    command(breakpointId, [this] { toggleBreakpoint(listingGrid->GetGridCursorRow()); });

    // The two ids are the ends of a range, so every id between them follows this rule too.
    // Renumbering the ids can change which commands are covered.
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent &event) { event.Enable(canStep()); },
        stepInstructionId, runToCursorId);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent &event) { event.Enable(run.running()); },
        stopRunId);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent &event) { event.Enable(!run.running()); },
        openSourceId, reassembleId);

    Bind(
        wxEVT_TIMER, [this](wxTimerEvent &) { runSlice(); }, runTimer.GetId());
    listingGrid->Bind(wxEVT_GRID_CELL_LEFT_DCLICK,
                      [this](wxGridEvent &event) { toggleBreakpoint(event.GetRow()); });
    listingGrid->Bind(wxEVT_GRID_LABEL_LEFT_DCLICK,
                      [this](wxGridEvent &event) { toggleBreakpoint(event.GetRow()); });
    runBar.speedChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent &event) {
        // The entries of the choice must stand in the order of runSpeeds.
        run.setSpeed(runSpeeds[static_cast<std::size_t>(event.GetSelection())]);
    });
    for (wxFilePickerCtrl *picker : {binPicker, asmPicker}) {
        picker->Bind(wxEVT_FILEPICKER_CHANGED, &Interfaz_Debug::programFileChosen, this);
    }

    diagnosticsWindow =
        new consolaLog(this, wxID_ANY, utf8("Diagnósticos del ensamblador"), wxDefaultPosition,
                       wxSize(500, 235), wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    diagnosticsWindow->SetIcon(applicationIcon());
    diagnosticsWindow->lineList->InsertColumn(0, utf8("Diagnóstico"), wxLIST_FORMAT_LEFT, 500);
    showCounters();
}

// The button's enabled state doubles as the record of whether the board can step at all.
bool Interfaz_Debug::canStep() const {
    return instructionButton->IsEnabled() && !run.running();
}

// ---- runs

void Interfaz_Debug::startRun(int targetRow) {
    if (!canStep()) {
        return;
    }
    // The first instruction step stops a free-running clock, as "Ejecutar Instrucción" does.
    clockRunning = false;
    setClockLabel(false);
    // Remembered before the timer is stopped, so that finishRun restarts it only if it was
    // running.
    presenceDuringRun = presenceTimer.IsRunning();
    presenceTimer.Stop(); // every step of the run shows the board is there
    if (targetRow < 0) {
        run.startContinue();
    } else {
        run.startToRow(targetRow);
    }
    setRunning(true);
    showRunStatus();
    // The first slice comes from the timer as well, so the command returns at once.
    runTimer.StartOnce(1);
}

// Does one timer event's share of the run: a single step when animated, otherwise steps until the
// time budget is used up. The timer fires once per start, so each path must either start it again
// or end the run through finishRun.
void Interfaz_Debug::runSlice() {
    // A timer event may already be waiting when the run is stopped; it must not step the board
    // again.
    if (!run.running()) {
        return;
    }
    // At full speed a redraw has an event of its own, so that no event waits for a slice and a
    // redraw together.
    if (!run.animated() && run.redrawDue(Clock::now())) {
        redrawDuringRun();
        runTimer.StartOnce(1);
        return;
    }
    const Clock::time_point budgetEnd = Clock::now() + RunControl::sliceBudget;
    do {
        // readState overwrites stateRecord below, and the counting needs the state the instruction
        // started from.
        const StateRecord before = stateRecord;
        if (link.stepInstruction() != 0) {
            run.fail();
            finishRun(utf8("Imposible dejecutar una instrucción,\r\n¿Está conectado?"));
            return;
        }
        // Counted before the state is read, so an instruction that was executed counts even if the
        // reading then fails.
        run.countInstructionStep(before, codeImage);
        if (link.readState(dataImage.data(), stateRecord.data()) != 0) {
            run.fail();
            finishRun("Error obteniendo datos del KYR, datos no actualizados.");
            return;
        }
        // Tested after every step and not once per slice, or a full-speed run would pass over a
        // breakpoint.
        if (run.afterStep(stateRecord) != RunEnd::none) {
            finishRun(wxEmptyString);
            return;
        }
    } while (!run.animated() && Clock::now() < budgetEnd);
    if (run.animated() && run.redrawDue(Clock::now())) {
        redrawDuringRun();
    }
    // A pause of 0 still becomes 1 ms, which gives waiting events their turn.
    runTimer.StartOnce(std::max<int>(1, static_cast<int>(run.pauseBetweenSteps().count())));
}

void Interfaz_Debug::redrawDuringRun() {
    const Clock::time_point start = Clock::now();
    showState();
    showCounters();
    Update(); // painted now, so that the time it takes is known
    // The measured time goes back to run, which decides when a redraw is due.
    run.redrawTook(Clock::now() - start);
}

// Stop commands are handled between slices, so no step is cut in half. Without a run nothing
// happens and the last result stays in the status bar.
void Interfaz_Debug::stopRun() {
    if (run.running()) {
        run.stop();
        finishRun(wxEmptyString);
    }
}

// Ends a run in the window. run must have its end recorded first, by stop, fail or afterStep,
// because showRunStatus reads it from there. An empty failure means a normal end, after which the
// views are drawn from the last state.
void Interfaz_Debug::finishRun(const wxString &failure) {
    // Stopped before the message box opens, because a modal box keeps handling events, timers
    // included.
    runTimer.Stop();
    setRunning(false);
    if (failure.empty()) {
        showState();
    } else {
        showMessage(failure, "Error"); // the views keep what they show
    }
    showRunStatus();
    showCounters();
    if (presenceDuringRun) {
        presenceTimer.Start(presencePeriodMs);
    }
}

void Interfaz_Debug::setRunning(bool running) {
    // What would interfere with the run: other board requests, a new program or data, a port.
    wxWindow *const conflicting[] = {
        connectButton, startButton, cycleButton, instructionButton, clockButton, changePortButton,
        portText,      binPicker,   asmPicker,   dataPicker,        dataGrid};
    for (wxWindow *control : conflicting) {
        control->Enable(!running);
    }
    runBar.continueButton->Enable(!running);
    runBar.cursorButton->Enable(!running);
    runBar.stopButton->Enable(running);
}

void Interfaz_Debug::showRunStatus() {
    wxString text;
    if (run.running()) {
        text = utf8("Ejecutando...");
    } else {
        // With a breakpoint hit at PC 0x42 this gives "Punto de ruptura en $42".
        text = wxString::Format(utf8(endTexts[static_cast<int>(run.lastEnd())]),
                                formatHexByte(stateRecord[record_byte::PC]));
    }
    SetStatusText(text, 0);
}

// The casts make the arguments match %llu whatever integer type the counters have.
void Interfaz_Debug::showCounters() {
    SetStatusText(wxString::Format("Instrucciones: %llu   Ciclos: %llu",
                                   static_cast<unsigned long long>(run.instructions()),
                                   static_cast<unsigned long long>(run.cycles())),
                  1);
}

// ---- breakpoints and programs

void Interfaz_Debug::toggleBreakpoint(int row) {
    // A grid without a current cell reports row -1, which ends here.
    if (row < 0 || row > 255) {
        return;
    }
    run.toggleBreakpoint(row);
    listingGrid->GetGridRowLabelWindow()->Refresh();
    sourceView->GetGridRowLabelWindow()->Refresh();
}

void Interfaz_Debug::programFileChosen(wxFileDirPickerEvent &event) {
    event.Skip(); // the form's handler loads the program
    // Choosing the same file again keeps the breakpoints, so an edited program can be reloaded
    // with them. In another program the same rows would mean other instructions.
    if (event.GetPath() != loadedProgram) {
        loadedProgram = event.GetPath();
        run.clearBreakpoints();
        listingGrid->GetGridRowLabelWindow()->Refresh();
        sourceView->GetGridRowLabelWindow()->Refresh();
    }
    if (event.GetId() == asmPickerId) {
        lastSource = event.GetPath();
        // Put off until this event is done, because the program is loaded by the form's handler,
        // which runs after this one.
        CallAfter([this] { showAssemblyDiagnostics(); });
    } else {
        lastSource.clear();
    }
}

void Interfaz_Debug::chooseSource() {
    if (run.running()) {
        return;
    }
    const std::optional<wxString> path = askOpenPath(
        this, utf8("Código (ASM)"), "Archivos ASM (*.asm)|*.asm|Todos los archivos (*.*)|*.*");
    if (!path) {
        return;
    }
    // As if chosen in the picker, so that everything a choice does happens.
    asmPicker->SetPath(*path);
    // SetPath sends no event of its own, so one is made here.
    wxFileDirPickerEvent chosen(wxEVT_FILEPICKER_CHANGED, asmPicker, asmPicker->GetId(), *path);
    asmPicker->GetEventHandler()->ProcessEvent(chosen);
}

void Interfaz_Debug::reassemble() {
    if (lastSource.empty() || run.running()) {
        return;
    }
    // Read before the program is assembled again, so that it tells the state the user left.
    const bool reconnect = statusText->GetValue() == "Conectado";
    sourceChosen(lastSource);
    showAssemblyDiagnostics();
    // Only a board that was connected is connected again, through the same handler as the button.
    if (reconnect && !binPicker->GetPath().empty()) {
        wxCommandEvent click(wxEVT_BUTTON, connectButton->GetId());
        OnConnect(click);
    }
}

void Interfaz_Debug::showAssemblyDiagnostics() {
    wxListCtrl *list = diagnosticsWindow->lineList;
    // Emptied before anything can fail, so messages of an earlier program do not stay behind.
    list->DeleteAllItems();
    std::string problem;
    const std::optional<WorkFiles> files = prepareWorkFiles(problem);
    if (!files) {
        return;
    }
    std::ifstream errors(files->errors);
    std::string line;
    while (std::getline(errors, line)) {
        if (!line.empty()) {
            list->InsertItem(list->GetItemCount(), wxString::FromUTF8(line));
        }
    }
    // The window comes up only when there is something to read; an empty list does not hide one
    // already open.
    if (list->GetItemCount() > 0) {
        diagnosticsWindow->Show();
    }
}
