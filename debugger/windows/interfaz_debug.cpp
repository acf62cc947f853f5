#include "debugger/windows/interfaz_debug.h"

#include "board/port_list.h"
#include "debugger/app/app_icon.h"
#include "debugger/app/dialogs.h"
#include "debugger/app/window_text.h"
#include "debugger/datapath/ventana_imagen.h"
#include "debugger/windows/board_panel.h"
#include "debugger/windows/breakpoint_window.h"
#include "debugger/windows/history_window.h"
#include "debugger/windows/program_images.h"
#include "debugger/windows/remembered_settings.h"
#include "debugger/windows/source_assembly.h"
#include "debugger/windows/source_editing.h"
#include "debugger/windows/stack_window.h"
#include "debugger/windows/timing_window.h"

#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace {

const long childStyle = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL;
#ifdef _WIN32
const wxSize datapathSize(1020, 510); // room for the picture inside the thicker Windows frame
#else
const wxSize datapathSize(1000, 470);
#endif
const wxSize largestStartSize(1366, 740);

} // namespace

std::string Interfaz_Debug::deviceName(const wxString &text) {
    std::string name = localText(text);
    if (name.size() > portNameLimit) {
        name.resize(portNameLimit);
    }
    return name;
}

Interfaz_Debug::Interfaz_Debug(const std::string &defaultPort, bool debug,
                               std::chrono::milliseconds byteTimeout)
    : interfaz(nullptr, wxID_ANY, "Interfaz Debug para KYR - Tamsel", wxDefaultPosition,
               wxWindow::FromDIP(wxSize(1280, 496), nullptr), childStyle),
      presenceTimer(this),
      logWindow(new consolaLog(this, wxID_ANY, utf8("Log para Debug de la aplicación"),
                               wxDefaultPosition, wxSize(500, 235), childStyle)),
      logList(logWindow->lineList), debugEnabled(debug), link(defaultPort, byteTimeout),
      // The session's news from a run's thread wait for the window's own thread.
      session(machine,
              [this](std::function<void()> task) {
                  if (wxIsMainThread()) {
                      task();
                  } else {
                      CallAfter(std::move(task));
                  }
              }),
      ioInputColour(32, 48, 255), ioOutputColour(32, 255, 92),
      portName(defaultPort.substr(0, portNameLimit)) {
    session.addObserver(this);
    bindCommands();
    addBoardMenu(this, link.builtinBoard());
    datapathWindow = new VentanaImagen(this, 0, "Unidad de Procesado de Datos ", wxDefaultPosition,
                                       FromDIP(datapathSize), childStyle);
    datapathWindow->SetIcon(applicationIcon());
    datapathWindow->follow(session);
    views = std::make_unique<MachineViews>(*this, session,
                                           [this](const wxString &line) { logDebug(line); });
    const FileWindowActions actions{[this](bool clearPrograms) { showDisconnected(clearPrograms); },
                                    [this] { perform(connectId); },
                                    [this](const wxString &line) { logDebug(line); }};
    images = std::make_unique<ProgramImages>(*this, session, *views, logList, actions);
    assembly = std::make_unique<SourceAssembly>(*this, session, *views, *images, logList, actions);
    editing = std::make_unique<SourceEditing>(*this, session, *views, *assembly);
    historyWindow = new HistoryWindow(this, session, [this](unsigned address) {
        return assembly->sourceSymbols().operandName(address);
    });
    timingWindow = new TimingWindow(this, session);
    stackWindow = new StackWindow(this, session,
                                  [this](unsigned address) { return assembly->labelOf(address); });
    const auto symbols = [this]() -> const SourceSymbols & { return assembly->sourceSymbols(); };
    breakpointWindow = new BreakpointWindow(this, session, symbols);
    views->symbols = symbols;
    bindViews();
    for (wxFrame *window : std::initializer_list<wxFrame *>{
             logWindow, assembly->diagnosticsWindow, datapathWindow, historyWindow, timingWindow,
             stackWindow, breakpointWindow}) {
        shareShortcuts(window, this); // the keys work from every window of the debugger
    }
    growToContents();
    // The title bar's height is known only once a window manager has framed the window: the
    // first sensible size after showing is checked again.
    Bind(wxEVT_SHOW, [this](wxShowEvent &event) {
        event.Skip();
        fitAfterShow = event.IsShown();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
        event.Skip();
        if (fitAfterShow && GetClientSize().x >= contentMinSize().x) {
            fitAfterShow = false;
            CallAfter([this] { growToContents(); });
        }
    });
    logWindow->SetIcon(applicationIcon());
    logList->InsertColumn(0, utf8("Información Debug"), wxLIST_FORMAT_LEFT, 500);
    logList->InsertItem(0, utf8("Aplicación iniciada."));
    if (debugEnabled) {
        // Shown after the main window, so that the window manager stacks it on top, not behind.
        Bind(wxEVT_SHOW, [this](wxShowEvent &event) {
            event.Skip();
            if (event.IsShown() && !logShownAtStart) {
                logShownAtStart = true;
                logWindow->Show();
            }
        });
    }
    portText->SetValue(wxString(portName.c_str(), wxConvLibc));
    offerPorts();
    bindBrowseButtons();
    // Listed again as the list opens: a board plugged in meanwhile is there.
    portText->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent &event) {
        event.Skip();
        offerPorts();
    });
    // A port picked from the list is taken at once, as Enter takes a typed one.
    portText->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent &) { perform(changePortId); });

    Bind(
        wxEVT_TIMER, [this](wxTimerEvent &) { onPresenceTimer(); }, presenceTimer.GetId());

    views->labelRows(ioInputColour, ioOutputColour);
    for (wxFilePickerCtrl *picker : {asmPicker, binPicker, dataPicker}) {
        picker->GetTextCtrl()->DiscardEdits();
    }
    showDisconnected(true);
    for (wxFilePickerCtrl *picker : {asmPicker, binPicker, dataPicker}) {
        picker->GetTextCtrl()->SetEditable(false);
    }
}

Interfaz_Debug::~Interfaz_Debug() {
    presenceTimer.Stop();
    runTimer.Stop();
    session.stop(); // the run's thread ends before the window it reports to
}

void Interfaz_Debug::growToContents() {
    // Grow to fit every control, the bars and the status line, but never past what a 1366 x 768
    // screen holds beside a panel, nor past the screen: on a smaller one the form scrolls above
    // the source view. A window the user made larger stays so.
    wxSize needed = ClientToWindowSize(contentMinSize());
    needed.DecTo(FromDIP(largestStartSize));
    const int display = wxDisplay::GetFromWindow(this);
    needed.DecTo(
        wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea().GetSize());
    wxSize fitting = GetSize();
    fitting.IncTo(needed);
    if (fitting != GetSize()) {
        SetSize(fitting);
    }
    sashUnderForm();
}

void Interfaz_Debug::logDebug(const wxString &message) {
    if (debugEnabled) {
        addLogLine(logList, "Interfaz_Debug: ", message);
    }
}

// ---- the form's handlers: each runs its command (the toolkit clicks only enabled buttons)

void Interfaz_Debug::OnChangePort(wxCommandEvent &) {
    perform(changePortId);
}

void Interfaz_Debug::OnConnect(wxCommandEvent &) {
    perform(connectId);
}

void Interfaz_Debug::showDisconnected(bool clearPrograms) {
    if (clearPrograms && session.hasProgram()) {
        session.dropProgram(); // the counters of its last run go with it
    } else {
        session.disconnect();
    }
    if (clearPrograms) {
        binPicker->SetPath(wxEmptyString);
        asmPicker->SetPath(wxEmptyString);
    }
    applyMode();
}

void Interfaz_Debug::bindBrowseButtons() {
    const struct {
        wxFilePickerCtrl *picker;
        const char *title;
        const char *wildcard;
    } pickers[] = {{binPicker, binTitle, binariesWildcard},
                   {asmPicker, asmTitle, sourcesWildcard},
                   {dataPicker, dataTitle, binariesWildcard}};
    for (const auto &p : pickers) {
        // Bound after the toolkit's own dialog, so asked first: that one would open in the
        // program's working folder, and in the work folder for the assembler's image.
        p.picker->GetPickerCtrl()->Bind(wxEVT_BUTTON, [this, p](wxCommandEvent &) {
            const ProgramImages::DialogStart start = images->browseStart(p.picker);
            const std::optional<wxString> path =
                askOpenPath(this, wxString::FromUTF8(p.title), wxString::FromUTF8(p.wildcard),
                            start.folder, start.name);
            if (path) {
                // As the toolkit's picker tells a choice: its path, then its event.
                p.picker->SetPath(*path);
                wxFileDirPickerEvent chosen(wxEVT_FILEPICKER_CHANGED, p.picker, p.picker->GetId(),
                                            *path);
                p.picker->GetEventHandler()->ProcessEvent(chosen);
            }
        });
    }
}

void Interfaz_Debug::offerPorts() {
    wxArrayString names;
    for (const std::string &port : port_list()) {
        names.Add(wxString(port.c_str(), wxConvLibc));
    }
    names.Add(BoardLink::builtinDevice);
    if (portText->GetStrings() != names) {
        const wxString typed = portText->GetValue();
        portText->Set(names);
        portText->ChangeValue(typed);
    }
}

void Interfaz_Debug::onPresenceTimer() {
    session.checkPresence();
    if (!session.connected()) {
        // The program, its listing and the pickers stay: once the board is back, "Conectar"
        // is all it takes. The listing takes breakpoints meanwhile, as after a load.
        showDisconnected(false);
        listingGrid->Enable(!binPicker->GetPath().empty());
    }
}

void Interfaz_Debug::OnToggleClock(wxCommandEvent &) {
    perform(toggleClockId);
}

void Interfaz_Debug::OnStepInstruction(wxCommandEvent &) {
    perform(stepInstructionId);
}

void Interfaz_Debug::OnStepCycle(wxCommandEvent &) {
    perform(stepCycleId);
}

void Interfaz_Debug::OnActivateStart(wxCommandEvent &) {
    perform(activateStartId);
}

void Interfaz_Debug::OnSignalClicked(wxCommandEvent &) {
    views->showControlSignals();
}

void Interfaz_Debug::OnDataGridKillFocus(wxFocusEvent &) {}

// ---- files, which the program images and the source assembly handle

void Interfaz_Debug::openFile(const wxString &path) {
    assembly->openFile(path);
}

void Interfaz_Debug::rememberSettings(wxConfigBase &config, bool portGiven, bool fileGiven) {
    settings = std::make_unique<RememberedSettings>(*this, config);
    settings->restore(portGiven, fileGiven);
}

void Interfaz_Debug::OnCodeFileChanged(wxFileDirPickerEvent &event) {
    assembly->codeFileChanged(event);
}

void Interfaz_Debug::OnDataFileChanged(wxFileDirPickerEvent &) {
    images->dataFileChanged();
}

void Interfaz_Debug::OnDataCellChanged(wxGridEvent &event) {
    images->dataCellChanged(event);
}

void Interfaz_Debug::OnSaveDataMemory(wxCommandEvent &) {
    perform(saveDataId);
}

void Interfaz_Debug::OnShowDatapath(wxCommandEvent &) {
    perform(showDatapathId);
}
