// Runs, and what the session tells the window: new states, modes, runs, failures. The session
// decides; this file draws and binds the views' own events.
#include "debugger/windows/interfaz_debug.h"

#include "debugger/app/dialogs.h"
#include "debugger/app/window_text.h"
#include "debugger/views/breakpoint_labels.h"
#include "debugger/views/listing_tips.h"
#include "debugger/views/row_double_click.h"
#include "debugger/windows/history_window.h"
#include "debugger/windows/source_assembly.h"
#include "isa/isa.h"
#include "session/session_texts.h"
#include "session/step_over.h"

#include <wx/app.h>

namespace {

// How often a run, or the free clock, is looked at; the pacer decides about redraws.
constexpr int followPeriodMs = 10;

// The program reached its STOP: the control unit waits with the STOP in its register.
bool stoppedAtStop(const StateRecord &record) {
    return phaseOf(record) == unit_phase::wait &&
           opcode_of(record[record_byte::IR_HIGH]) == OP_STOP;
}

} // namespace

void Interfaz_Debug::bindViews() {
    listingGrid->GetTable()->SetAttrProvider(
        new BreakpointLabels([this](int row) { return session.breakpoints().has(row); },
                             [this](int row) { return session.breakpoints().find(row)->enabled; }));
    // What a condition, a hit count or a watch stops is the rules' to judge; each run hands them
    // to the run control only when they have something to judge (judgeRunBy).
    session.breakpoints().judgeBy(&runRules);
    bindListingTips(listingGrid,
                    [this]() -> const SourceSymbols & { return assembly->sourceSymbols(); });
    // A replay's progress in the status line, with the time it still needs; Esc (or Shift+F5)
    // stops it. Looked at a few times a second: drawing more often would slow the replay.
    session.setReplayProgress([this](std::uint64_t done, std::uint64_t total) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point now = Clock::now();
        if (done == 0) {
            replayBegan = now;
            replayShown = now - replayLookPeriod;
        }
        if (now - replayShown < replayLookPeriod) {
            return;
        }
        replayShown = now;
        SetStatusText(wxString::FromUTF8(replayProgressText(done, total, now - replayBegan)), 0);
        applyCommands(); // a key works only while its command is enabled
        wxTheApp->Yield(true);
    });
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent &) { followRun(); }, runTimer.GetId());
    bindRowDoubleClick(listingGrid, [this](int row) { session.toggleBreakpoint(row); });
    // A row the user picks is where "Hasta el cursor" goes, until another is picked.
    listingGrid->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent &event) {
        event.Skip();
        if (!views->markingRow) {
            session.chooseCursor(event.GetRow());
        }
    });
    runBar.speedChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent &event) {
        session.runControl().setSpeed(runSpeeds[static_cast<std::size_t>(event.GetSelection())]);
    });
    showCounters();
}

// ---- runs

void Interfaz_Debug::commitOpenEdit() {
    if (dataGrid->IsCellEditControlEnabled()) {
        dataGrid->DisableCellEditControl(); // which saves the value, as Enter would
    }
}

void Interfaz_Debug::startRun(bool toCursor) {
    commitOpenEdit();
    if (!toCursor) {
        // Without the goal of a step over or out that ended short of it.
        ::continueRun(session, runRules);
        return;
    }
    judgeRunBy(session, runRules, RunRules::Goal::none); // likewise
    const int row = session.cursor() != BoardSession::noRow ? session.cursor()
                                                            : listingGrid->GetGridCursorRow();
    session.runToRow(row);
}

void Interfaz_Debug::followRun() {
    const SessionMode mode = session.mode();
    if (mode != SessionMode::running && mode != SessionMode::freeClock) {
        runTimer.Stop();
        return;
    }
    session.hurryStop();
    const RedrawPacer::Clock::time_point start = RedrawPacer::Clock::now();
    if (pacer.due(start, mode == SessionMode::running && session.runControl().animated()) &&
        session.follow()) {
        Update(); // painted now, so that the time it takes is known
        pacer.took(RedrawPacer::Clock::now() - start);
    }
}

void Interfaz_Debug::stateChanged() {
    showCounters(); // the views redraw themselves
    if (session.mode() != SessionMode::running) {
        showRunStatus(); // what the status line said was about another state
    }
    applyCommands(); // there may be a step to go back over now
}

void Interfaz_Debug::dataEdited(unsigned) {
    applyCommands(); // a replay could not write the cell: going back may be refused now
}

void Interfaz_Debug::modeChanged() {
    applyMode();
}

void Interfaz_Debug::runStarted() {
    applyMode();
    // The controls' disabled look is painted now rather than with the run's first redraw: the
    // two together would hold the event loop too long.
    Update();
}

void Interfaz_Debug::runEnded(RunEnd) {
    startedByRun = false;
    applyMode();
    views->showState(); // repainted whole, now that the run is over
}

void Interfaz_Debug::failed(SessionError error) {
    const ErrorText words = errorText(error);
    if (error == SessionError::replayFailed) {
        showRunStatus(); // the replay's progress is over
    }
    if (words.title != nullptr) {
        showMessage(utf8(words.text), words.title);
    } else {
        SetStatusText(utf8(words.text), 0);
    }
}

void Interfaz_Debug::notice(SessionNotice notice) {
    if (notice == SessionNotice::started) {
        startedByRun = true;
        return; // said with the run's own status
    }
    if (notice == SessionNotice::sendingData) {
        logDebug(utf8(noticeText(notice))); // the debug log's line, not the status line's
        return;
    }
    SetStatusText(utf8(noticeText(notice, session.noticeRow()).c_str()), 0);
}

void Interfaz_Debug::applyMode() {
    const SessionMode mode = session.mode();
    const bool connected = session.connected();
    const bool running = mode == SessionMode::running;
    const bool freeClock = mode == SessionMode::freeClock;

    statusText->SetValue(connected ? "Conectado" : "Desconectado");
    if (connected) { // before the first connection the form's label stays
        clockButton->SetLabel(freeClock ? "Deshabilitar Reloj" : "Habilitar Reloj");
    }
    // What would interfere with a run: a new program or data, another port.
    for (wxWindow *control :
         std::initializer_list<wxWindow *>{portText, binPicker, asmPicker, dataPicker}) {
        control->Enable(!running);
    }
    dataGrid->Enable(!running && !freeClock);
    views->enableStateViews(connected && !freeClock);
    applyCommands();
    if (running) {
        // Esc must still reach the window when the focused control greys out.
        wxWindow *focus = FindFocus();
        if (focus == nullptr || !focus->IsEnabled()) {
            listingGrid->SetFocus();
        }
    }

    if (connected && !running) {
        if (!presenceTimer.IsRunning()) {
            presenceTimer.Start(presencePeriodMs);
        }
    } else {
        presenceTimer.Stop(); // during a run every step shows the board is there
    }
    if ((running || freeClock) && !runTimer.IsRunning()) {
        runTimer.Start(followPeriodMs);
    }
    showRunStatus();
    showCounters();
}

void Interfaz_Debug::showRunStatus() {
    wxString text;
    switch (session.mode()) {
    case SessionMode::running:
        text = (startedByRun ? utf8(noticeText(SessionNotice::started)) : wxString()) +
               utf8("Ejecutando...");
        break;
    case SessionMode::freeClock:
        // Where the clock is followed, the program may be seen to have reached its STOP.
        text = session.countersKnown() && stoppedAtStop(session.state().record)
                   ? "Reloj libre: " + wxString::FromUTF8(runEndText(RunEnd::halted, 0))
                   : wxString("Reloj libre");
        break;
    case SessionMode::stopped:
        text = wxString::FromUTF8(runEndText(RunEnd::halted, 0)); // however the program got there
        break;
    default:
        text = wxString::FromUTF8(
            runEndText(session.runControl().lastEnd(), session.state().record[record_byte::PC]));
    }
    SetStatusText(text, 0);
}

void Interfaz_Debug::showCounters() {
    const RunControl &run = session.runControl();
    SetStatusText(session.countersKnown()
                      ? wxString::Format("Instrucciones: %llu   Ciclos: %llu",
                                         static_cast<unsigned long long>(run.instructions()),
                                         static_cast<unsigned long long>(run.cycles()))
                      : wxString("Instrucciones: ?   Ciclos: ?"),
                  1);
}
