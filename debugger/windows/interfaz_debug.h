// The debugger's main window: the form's handlers bound to the session, which owns the board,
// the program and the run; the window draws what the session tells it and turns its errors into
// the window's messages.
#pragma once

#include "board/board_link.h"
#include "board/link_machine.h"
#include "debugger/views/machine_views.h"
#include "debugger/windows/consola_log.h"
#include "debugger/windows/interfaz.h"
#include "debugger/windows/run_bar.h"
#include "present/redraw_pacer.h"
#include "session/board_session.h"
#include "session/run_rules.h"

#include <wx/config.h>
#include <wx/timer.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class BreakpointWindow;
class HistoryWindow;
class TimingWindow;
class StackWindow;
class InstructionWindow;
class ProgramImages;
class RememberedSettings;
class SourceAssembly;
class SourceEditing;
class VentanaImagen;

class Interfaz_Debug : public interfaz, private SessionObserver {
  public:
    // `byteTimeout` is the link's wait per expected byte; tests shorten it.
    Interfaz_Debug(const std::string &defaultPort, bool debug,
                   std::chrono::milliseconds byteTimeout = std::chrono::seconds(1));
    ~Interfaz_Debug() override;

    void onPresenceTimer();
    void showControlSignals(bool repaintWindow = true) { views->showControlSignals(repaintWindow); }
    void markCurrentRow(int row) { views->markCurrentRow(row); }
    void fillListing(const wxString &path) { views->fillListing(path); }
    void logDebug(const wxString &message);
    // A file given on the command line, opened as if chosen in its picker.
    void openFile(const wxString &path);
    // Puts back the settings of the last run, and stores them when the window closes.
    void rememberSettings(wxConfigBase &config, bool portGiven, bool fileGiven);

  protected:
    void OnChangePort(wxCommandEvent &event) override;
    void OnConnect(wxCommandEvent &event) override;
    void OnActivateStart(wxCommandEvent &event) override;
    void OnStepCycle(wxCommandEvent &event) override;
    void OnStepInstruction(wxCommandEvent &event) override;
    void OnToggleClock(wxCommandEvent &event) override;
    void OnShowDatapath(wxCommandEvent &event) override;
    // A slot of the form with nothing to do: the grid's focus loss stops here.
    void OnDataGridKillFocus(wxFocusEvent &event) override;
    void OnSignalClicked(wxCommandEvent &event) override;
    void OnCodeFileChanged(wxFileDirPickerEvent &event) override;
    void OnDataFileChanged(wxFileDirPickerEvent &event) override;
    void OnSaveDataMemory(wxCommandEvent &event) override;
    void OnDataCellChanged(wxGridEvent &event) override;

  private:
    friend struct DebuggerWindowAccess; // GUI tests read the state and the controls
    friend class RememberedSettings;
    friend const std::vector<Command> &windowCommands();

    // ---- the commands (interfaz_debug_commands.cpp): each row's rule and action
    void bindCommands();
    CommandContext commandContext() const;
    // The command's action.
    void perform(CommandId id);
    // ... where its rule allows it now: a key may come from another window while its command
    // is greyed out here.
    void runCommand(CommandId id);
    // Menus, toolbar and buttons enabled as the rules say; the speed list shows the speed.
    void applyCommands();
    void newSource();
    void openSource();
    void reassemble();
    void saveSource();
    void undo();
    void redo();
    void find();
    void goToLine();
    void changePort();
    void connect();
    // "Reiniciar con los datos del fichero": the data file read again, sent with the program,
    // and the program started.
    void restartWithData();
    // "Desconectar": the board let go, for other programs to use.
    void disconnectBoard();
    void activateStart();
    void stepInstruction();
    void stepCycle();
    void stepOverCall();
    void stepOutOfCall();
    void quit();
    void toggleClock();
    void stepBackInstruction();
    void stepBackCycle();
    void continueRun();
    void runToCursor();
    void stopRun();
    void toggleBreakpoint();
    void showDiagnostics();
    void showHistory();
    void showTiming();
    void showStack();
    void showBreakpoints();
    void showInstructionSet();
    void showAbout();
    // The status line says why the first greyed command of `menu` that says why is greyed.
    void sayWhyGreyed(wxMenu *menu);
    void showDatapath();
    void saveData();
    // The device name as the system's multibyte text, at most `portNameLimit` bytes.
    static std::string deviceName(const wxString &text);

    // ---- what the session tells (interfaz_debug_run.cpp)
    void stateChanged() override;
    void dataEdited(unsigned address) override;
    void modeChanged() override;
    void runStarted() override;
    void runEnded(RunEnd end) override;
    void failed(SessionError error) override;
    void notice(SessionNotice notice) override;

    // ---- runs, and the views' bindings
    void bindViews();
    void startRun(bool toCursor);
    void followRun();
    // Controls, status line and timers as the session's mode says.
    void applyMode();
    void showRunStatus();
    void showCounters();
    // The edit a cell editor still holds is the user's: it reaches the board before a run.
    void commitOpenEdit();

    // Never smaller than the controls need, never larger than a small screen holds.
    void growToContents();
    void showDisconnected(bool clearPrograms);
    // Each picker's Browse through the debugger's own dialog: titled in Spanish and opened in the
    // folder of the file the user works on.
    void bindBrowseButtons();
    // The machine's serial ports and the built-in board in the list of "Puerto Serie:", the
    // name typed kept.
    void offerPorts();

    wxTimer presenceTimer;
    consolaLog *logWindow;
    wxListCtrl *logList;
    bool debugEnabled;
    BoardLink link;
    LinkMachine machine{link};
    // Before the session, whose run judges by them until the session ends: the goal of a step
    // over or out, and the session's breakpoints with a condition or a hit count and its watches.
    RunRules runRules;
    BoardSession session;
    VentanaImagen *datapathWindow = nullptr;
    wxColour ioInputColour;
    wxColour ioOutputColour;
    std::string portName;
    std::unique_ptr<MachineViews> views;
    std::unique_ptr<ProgramImages> images;
    std::unique_ptr<SourceAssembly> assembly;
    std::unique_ptr<SourceEditing> editing;
    std::unique_ptr<RememberedSettings> settings;

    RunBar runBar;
    // The controls of the commands beside their menu entries: the form's and the toolbar's.
    std::vector<std::pair<CommandId, wxWindow *>> commandControls;
    wxTimer runTimer{this};
    RedrawPacer pacer;
    bool startedByRun = false; // the run began with "Activar Start" on the user's behalf
    HistoryWindow *historyWindow = nullptr;
    TimingWindow *timingWindow = nullptr;
    StackWindow *stackWindow = nullptr;
    BreakpointWindow *breakpointWindow = nullptr;
    InstructionWindow *instructionWindow = nullptr; // made when first asked for
    bool fitAfterShow = false;
    // A replay's progress: when it began, and when the status line last showed it.
    std::chrono::steady_clock::time_point replayBegan, replayShown;
    static constexpr std::chrono::milliseconds replayLookPeriod{100};
    bool logShownAtStart = false; // with "-debug", once the main window is shown

    static constexpr int presencePeriodMs = 1500;
    static constexpr std::size_t portNameLimit = 1023;
};
