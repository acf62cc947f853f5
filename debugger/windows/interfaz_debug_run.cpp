// Runs that go on by themselves, breakpoints, and the commands of the menus, the toolbar and
// the keyboard. The policy is RunControl's and the board requests of a run are RunWorker's, on a
// thread of their own; this file starts and stops runs and draws what they read.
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

// How often a full speed run is looked at; RunControl paces the redraws.
constexpr int followPeriodMs = 10;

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

void Interfaz_Debug::bindRunCommands() {
    runBar = buildRunBar(this);
    listingGrid->GetTable()->SetAttrProvider(
        new BreakpointLabels([this](int row) { return run.hasBreakpoint(row); }));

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

    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent &event) { event.Enable(canStep()); },
        stepInstructionId, runToCursorId);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent &event) { event.Enable(runWorker.busy()); },
        stopRunId);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent &event) { event.Enable(!runWorker.busy()); },
        openSourceId, reassembleId);

    Bind(
        wxEVT_TIMER, [this](wxTimerEvent &) { followRun(); }, runTimer.GetId());
    Bind(wxEVT_THREAD, [this](wxThreadEvent &) { followRun(); });
    listingGrid->Bind(wxEVT_GRID_CELL_LEFT_DCLICK,
                      [this](wxGridEvent &event) { toggleBreakpoint(event.GetRow()); });
    listingGrid->Bind(wxEVT_GRID_LABEL_LEFT_DCLICK,
                      [this](wxGridEvent &event) { toggleBreakpoint(event.GetRow()); });
    runBar.speedChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent &event) {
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

bool Interfaz_Debug::canStep() const {
    return instructionButton->IsEnabled() && !runWorker.busy();
}

// ---- runs

void Interfaz_Debug::startRun(int targetRow) {
    if (!canStep()) {
        return;
    }
    // The first instruction step stops a free-running clock, as "Ejecutar Instrucción" does.
    clockRunning = false;
    setClockLabel(false);
    presenceDuringRun = presenceTimer.IsRunning();
    presenceTimer.Stop(); // every step of the run shows the board is there
    if (targetRow < 0) {
        run.startContinue();
    } else {
        run.startToRow(targetRow);
    }
    setRunning(true);
    showRunStatus();
    // The controls' disabled look is painted now rather than with the run's first redraw: the
    // two together would hold the event loop too long.
    Update();
    runWorker.start(codeImage, stateRecord);
    runTimer.Start(followPeriodMs);
}

void Interfaz_Debug::followRun() {
    if (!runWorker.busy()) {
        return;
    }
    if (runWorker.ended()) {
        finishRun();
    } else if (run.redrawDue(Clock::now()) && runWorker.takeState(dataImage, stateRecord)) {
        redrawDuringRun();
    }
}

void Interfaz_Debug::redrawDuringRun() {
    const Clock::time_point start = Clock::now();
    showState(false);
    showCounters();
    Update(); // painted now, so that the time it takes is known
    run.redrawTook(Clock::now() - start);
}

void Interfaz_Debug::stopRun() {
    if (runWorker.busy()) {
        runWorker.stop(); // the thread ends after its request and says so
        // A board that fell silent in the middle of a request holds the end back until the
        // link gives up on it: the stop is seen to be taken meanwhile.
        SetStatusText(utf8("Deteniendo..."), 0);
    }
}

void Interfaz_Debug::finishRun() {
    runTimer.Stop();
    runWorker.takeState(dataImage, stateRecord);
    const RunFailure failure = runWorker.finish();
    setRunning(false);
    if (failure == RunFailure::stateRead) {
        // The views keep what they show; the images hold what arrived.
        showMessage("Error obteniendo datos del KYR, datos no actualizados.", "Error");
    } else {
        showState(); // the last state read, which a failed step leaves as it was
        if (failure == RunFailure::step) {
            showMessage(utf8("Imposible dejecutar una instrucción,\r\n¿Está conectado?"), "Error");
        }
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
    if (runWorker.busy()) {
        text = utf8("Ejecutando...");
    } else {
        text = wxString::Format(utf8(endTexts[static_cast<int>(run.lastEnd())]),
                                formatHexByte(stateRecord[record_byte::PC]));
    }
    SetStatusText(text, 0);
}

void Interfaz_Debug::showCounters() {
    SetStatusText(wxString::Format("Instrucciones: %llu   Ciclos: %llu",
                                   static_cast<unsigned long long>(run.instructions()),
                                   static_cast<unsigned long long>(run.cycles())),
                  1);
}

// ---- breakpoints and programs

void Interfaz_Debug::toggleBreakpoint(int row) {
    if (row < 0 || row > 255) {
        return;
    }
    run.toggleBreakpoint(row);
    listingGrid->GetGridRowLabelWindow()->Refresh();
    sourceView->GetGridRowLabelWindow()->Refresh();
}

void Interfaz_Debug::programFileChosen(wxFileDirPickerEvent &event) {
    event.Skip(); // the form's handler loads the program
    if (event.GetPath() != loadedProgram) {
        loadedProgram = event.GetPath();
        run.clearBreakpoints();
        listingGrid->GetGridRowLabelWindow()->Refresh();
        sourceView->GetGridRowLabelWindow()->Refresh();
    }
    if (event.GetId() == asmPickerId) {
        lastSource = event.GetPath();
        CallAfter([this] { showAssemblyDiagnostics(); });
    } else {
        lastSource.clear();
    }
}

void Interfaz_Debug::chooseSource() {
    if (runWorker.busy()) {
        return;
    }
    const std::optional<wxString> path = askOpenPath(
        this, utf8("Código (ASM)"), "Archivos ASM (*.asm)|*.asm|Todos los archivos (*.*)|*.*");
    if (!path) {
        return;
    }
    // As if chosen in the picker, so that everything a choice does happens.
    asmPicker->SetPath(*path);
    wxFileDirPickerEvent chosen(wxEVT_FILEPICKER_CHANGED, asmPicker, asmPicker->GetId(), *path);
    asmPicker->GetEventHandler()->ProcessEvent(chosen);
}

void Interfaz_Debug::reassemble() {
    if (lastSource.empty() || runWorker.busy()) {
        return;
    }
    const bool reconnect = statusText->GetValue() == "Conectado";
    sourceChosen(lastSource);
    showAssemblyDiagnostics();
    if (reconnect && !binPicker->GetPath().empty()) {
        wxCommandEvent click(wxEVT_BUTTON, connectButton->GetId());
        OnConnect(click);
    }
}

void Interfaz_Debug::showAssemblyDiagnostics() {
    wxListCtrl *list = diagnosticsWindow->lineList;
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
            list->InsertItem(list->GetItemCount(), diagnosticsText(line));
        }
    }
    if (list->GetItemCount() > 0) {
        diagnosticsWindow->Show();
    }
}
