#include "interfaz_debug.h"

#include "app_icon.h"
#include "board_panel.h"
#include "byte_text.h"
#include "dialogs.h"
#include "ventana_imagen.h"
#include "window_text.h"

#include <wx/sizer.h>
#include <wx/utils.h>

namespace {

const long childStyle = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL;
#ifdef _WIN32
const wxSize datapathSize(1020, 510); // room for the picture inside the thicker Windows frame
#else
const wxSize datapathSize(1000, 470);
#endif
const wxString clockOnLabel = "Deshabilitar Reloj";
const wxString clockOffLabel = "Habilitar Reloj";
constexpr std::size_t portNameLimit = 1023;
const wxSize largestStartSize(1366, 740);

// The device name as the system's multibyte text, at most 1023 bytes.
std::string deviceName(const wxString &text) {
    std::string name = localText(text);
    if (name.size() > portNameLimit) {
        name.resize(portNameLimit);
    }
    return name;
}

} // namespace

Interfaz_Debug::Interfaz_Debug(const std::string &defaultPort, bool debug,
                               std::chrono::milliseconds byteTimeout)
    : interfaz(nullptr, wxID_ANY, "Interfaz Debug para KYR - Tamsel", wxDefaultPosition,
               wxSize(1280, 496), childStyle),
      presenceTimer(this),
      logWindow(new consolaLog(this, wxID_ANY, utf8("Log para Debug de la aplicación"),
                               wxDefaultPosition, wxSize(500, 235), childStyle)),
      logList(logWindow->lineList), debugEnabled(debug), link(defaultPort, byteTimeout),
      ioInputColour(32, 48, 255), ioOutputColour(32, 255, 92), portName(defaultPort),
      currentRowColour(255, 197, 0), plainRowColour(255, 255, 255) {
    bindRunCommands();
    addBoardMenu(this, link.builtinBoard());
    buildExtraViews();
    growToContents();
    // The title bar's height is known only once a window manager has framed the window: the
    // first sensible size after showing is checked again.
    Bind(wxEVT_SHOW, [this](wxShowEvent &event) {
        event.Skip();
        fitAfterShow = event.IsShown();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
        event.Skip();
        if (fitAfterShow && GetClientSize().x >= GetSizer()->GetMinSize().x) {
            fitAfterShow = false;
            CallAfter([this] { growToContents(); });
        }
    });
    logWindow->SetIcon(applicationIcon());
    logList->InsertColumn(0, utf8("Información Debug"), wxLIST_FORMAT_LEFT, 500);
    logList->InsertItem(0, utf8("Aplicación iniciada."));
    if (debugEnabled) {
        logWindow->Show();
    }
    if (portName.size() > portNameLimit) {
        portName.resize(portNameLimit);
    }
    portText->SetValue(wxString(portName.c_str(), wxConvLibc));
    datapathWindow = new VentanaImagen(this, 0, "Unidad de Procesado de Datos ", wxDefaultPosition,
                                       datapathSize, childStyle);
    datapathWindow->SetIcon(applicationIcon());

    Bind(
        wxEVT_TIMER, [this](wxTimerEvent &) { onPresenceTimer(); }, presenceTimer.GetId());

    for (int r = 0; r < 256; ++r) {
        const wxString label = "$" + formatHexByte(static_cast<std::int16_t>(r));
        dataGrid->SetRowLabelValue(r, label);
        if (r == 128 || r == 129 || r == 130 || r == 131) {
            const wxColour &colour = r < 130 ? ioInputColour : ioOutputColour;
            dataGrid->SetCellBackgroundColour(r, 0, colour);
            dataGrid->SetCellBackgroundColour(r, 1, colour);
        }
        listingGrid->SetRowLabelValue(r, label);
    }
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
}

void Interfaz_Debug::growToContents() {
    // Where the theme's controls, the menus, the toolbar and the status line need more room
    // than 1280 x 496 even with compact paddings, grow to fit them all, but never past what a
    // 1366 x 768 screen holds beside a panel. A window the user made larger stays so.
    wxSize needed = ClientToWindowSize(GetSizer()->GetMinSize());
    needed.DecTo(largestStartSize);
    wxSize fitting = GetSize();
    fitting.IncTo(needed);
    if (fitting != GetSize()) {
        SetSize(fitting);
    }
}

void Interfaz_Debug::logDebug(const wxString &message) {
    if (debugEnabled) {
        addLogLine(logList, "Interfaz_Debug: ", message);
    }
}

void Interfaz_Debug::setClockLabel(bool running) {
    clockButton->SetLabel(running ? clockOnLabel : clockOffLabel);
}

// ---- connection and execution control

void Interfaz_Debug::OnChangePort(wxCommandEvent &) {
    portName = deviceName(portText->GetValue());
    link.setPortName(portName);
}

void Interfaz_Debug::OnConnect(wxCommandEvent &event) {
    wxBusyCursor busy;
    // The field must never show one device while the link talks to another.
    if (deviceName(portText->GetValue()) != portName) {
        OnChangePort(event);
    }
    const int r = link.checkBoard();
    if (r == -1) {
        // The port may well exist: another program (another debugger, a terminal) may hold it.
        showMessage(
            utf8("Imposible abrir conexión, compruebe que el puerto serie existe.") +
                (link.portInUse() ? utf8("\n\nPuerto en uso por otro programa.") : wxString()),
            "Importante");
        return;
    }
    if (r != 0) {
        showMessage(utf8("Paquete recibido distinto del esperado, ¿Está Realmente el KYR en el "
                         "puerto serie especificado?."),
                    "Importante");
        return;
    }
    if (initialiseBoard() != 0) {
        showMessage("Imposible inicializar KYR.", "Error");
    } else {
        markCurrentRow(noRow);
    }
    showConnected();
}

int Interfaz_Debug::initialiseBoard() {
    wxBusyCursor busy;
    changes.reset(); // a fresh start: its first read marks nothing
    link.stopClock();
    setClockLabel(false);
    clockRunning = false;
    if (dataLoaded) {
        logDebug(utf8("Se envia posición datos."));
    }
    int r = link.loadMemories(codeImage.data(), dataLoaded ? dataImage.data() : nullptr);
    if (r == 0) {
        r = link.finishLoad();
    }
    if (r == 0) {
        r = link.stepCycle();
    }
    if (r == 0) {
        run.resetCounters(); // the board starts over
        showCounters();
        updateStateViews(clockRunning);
        boardReady = true;
        return 0;
    }
    showMessage(utf8("Imposible inicializar el KYR,\r\n¿Está conectado?"), "Error");
    return r;
}

void Interfaz_Debug::showConnected() {
    statusText->SetValue("Conectado");
    updateStateViews(false);
    for (wxFilePickerCtrl *picker : {binPicker, asmPicker, dataPicker}) {
        picker->Enable();
    }
    for (wxButton *button :
         {clockButton, startButton, datapathButton, cycleButton, instructionButton}) {
        button->Enable();
    }
    presenceTimer.Start(presencePeriodMs);
}

void Interfaz_Debug::showDisconnected(bool clearPrograms) {
    updateStateViews(true);
    for (wxFilePickerCtrl *picker : {binPicker, asmPicker, dataPicker}) {
        picker->Enable();
    }
    if (binPicker->GetTextCtrlValue().empty()) {
        connectButton->Disable();
    }
    for (wxButton *button : {clockButton, startButton, cycleButton, instructionButton}) {
        button->Disable();
    }
    boardReady = false;
    statusText->SetValue("Desconectado");
    if (clearPrograms) {
        binPicker->SetPath(wxEmptyString);
        asmPicker->SetPath(wxEmptyString);
    }
    presenceTimer.Stop();
}

void Interfaz_Debug::onPresenceTimer() {
    if (link.checkBoard() != 0) {
        boardReady = false;
        showDisconnected(true);
    }
}

void Interfaz_Debug::OnToggleClock(wxCommandEvent &) {
    if (clockRunning) {
        switchClockOff();
    } else {
        switchClockOn();
    }
}

int Interfaz_Debug::switchClockOff() {
    wxBusyCursor busy;
    return clockCommandDone(false,
                            utf8("Imposible deshabilitar el reloj del KYR,\r\n¿Está conectado?"),
                            link.stepInstruction());
}

int Interfaz_Debug::switchClockOn() {
    wxBusyCursor busy;
    return clockCommandDone(true, utf8("Imposible habilitar el reloj del KYR,\r\n¿Está conectado?"),
                            link.enableClock());
}

int Interfaz_Debug::clockCommandDone(bool running, const wxString &failure, int result) {
    if (result != 0) {
        showMessage(failure, "Error");
        return result;
    }
    clockRunning = running;
    setClockLabel(running);
    updateStateViews(clockRunning);
    return 0;
}

void Interfaz_Debug::OnStepInstruction(wxCommandEvent &) {
    wxBusyCursor busy;
    // With the clock running, the last state read is old news: nothing to count from.
    const bool counted = !clockRunning;
    const StateRecord before = stateRecord;
    if (clockCommandDone(false, utf8("Imposible dejecutar una instrucción,\r\n¿Está conectado?"),
                         link.stepInstruction()) == 0 &&
        counted) {
        run.countInstructionStep(before, codeImage);
        showCounters();
    }
}

void Interfaz_Debug::OnStepCycle(wxCommandEvent &) {
    wxBusyCursor busy;
    const bool counted = !clockRunning;
    const StateRecord before = stateRecord;
    if (clockCommandDone(false, utf8("Imposible dejecutar un ciclo de reloj,\r\n¿Está conectado?"),
                         link.stepCycle()) == 0 &&
        counted) {
        run.countCycleStep(before, stateRecord);
        showCounters();
    }
}

void Interfaz_Debug::OnActivateStart(wxCommandEvent &) {
    wxBusyCursor busy;
    if (link.activateStart() != 0) {
        showMessage(utf8("Imposible activar start del KYR,\r\n¿Está conectado?"), "Error");
        return;
    }
    run.resetCounters();
    showCounters();
    if (!clockRunning) {
        updateStateViews(false);
    }
}
