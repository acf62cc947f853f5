// The debugger's main window: owns every piece of state of the run and overrides the form's
// handlers. Board requests block the window while they last, by design, except those of a run,
// which has a thread of its own.
#pragma once

#include "board_link.h"
#include "change_tracker.h"
#include "consola_log.h"
#include "data_grid_marks.h"
#include "interfaz.h"
#include "run_bar.h"
#include "run_control.h"
#include "run_worker.h"
#include "state_record.h"

#include <wx/timer.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

class DisplayLeds;
class FileAccess;
class SourceView;
class VentanaImagen;
struct WorkFiles;

class Interfaz_Debug : public interfaz {
  public:
    // `byteTimeout` is the link's wait per expected byte; tests shorten it.
    Interfaz_Debug(const std::string &defaultPort, bool debug,
                   std::chrono::milliseconds byteTimeout = std::chrono::seconds(1));
    ~Interfaz_Debug() override;

    void showConnected();
    void showDisconnected(bool clearPrograms);
    int initialiseBoard();
    int switchClockOff();
    int switchClockOn();
    void onPresenceTimer();
    void updateStateViews(bool suspend);
    // Draws the last state read: data grid, registers, listing mark, signals, picture. A run's
    // redraws leave out the repaint of the whole window: the views that changed repaint
    // themselves, and a run redraws many times a second.
    void showState(bool repaintWindow = true);
    void fillRegisterFields();
    void showControlSignals(bool repaintWindow = true);
    void enableGeneralRegisterFields(bool enable);
    void fillDataGrid();
    void markCurrentRow(int row);
    // Kind 0: program image (up to 512 bytes), kind 1: data memory (up to 256 bytes).
    // 0 on success, -1 on any failure (already reported to the user).
    int loadImageFile(int kind, const wxString &path);
    void fillListing(const wxString &path);
    void setListingCell(int row, const wxString &text);
    const std::string &decodeMicroOperation();
    void logDebug(const wxString &message);

  protected:
    void OnChangePort(wxCommandEvent &event) override;
    void OnConnect(wxCommandEvent &event) override;
    void OnActivateStart(wxCommandEvent &event) override;
    void OnStepCycle(wxCommandEvent &event) override;
    void OnStepInstruction(wxCommandEvent &event) override;
    void OnToggleClock(wxCommandEvent &event) override;
    void OnShowDatapath(wxCommandEvent &event) override;
    void OnDataGridKillFocus(wxFocusEvent &event) override;
    void OnSignalClicked(wxCommandEvent &event) override;
    void OnCodeFileChanged(wxFileDirPickerEvent &event) override;
    void OnDataFileChanged(wxFileDirPickerEvent &event) override;
    void OnSaveDataMemory(wxCommandEvent &event) override;
    void OnDataCellChanged(wxGridEvent &event) override;

  private:
    friend struct DebuggerWindowAccess; // GUI tests read the state and the controls
    // ---- runs, breakpoints and the commands of the menus and the toolbar
    void bindRunCommands();
    // Steps are possible: connected, no run going on.
    bool canStep() const;
    void startRun(int targetRow); // -1: until a breakpoint or STOP
    // Shows what the run's thread has read when a redraw is due, and ends the run once the
    // thread has ended. Called by a timer, and when the thread asks to be looked at.
    void followRun();
    void redrawDuringRun();
    void stopRun();
    void finishRun();
    void setRunning(bool running);
    void showRunStatus();
    void showCounters();
    void toggleBreakpoint(int row);
    void chooseSource();
    void reassemble();
    void showAssemblyDiagnostics();
    void programFileChosen(wxFileDirPickerEvent &event);

    // After a command that leaves the clock running or stopped: the message on failure, else
    // the clock's state, its button and the views. Returns the command's result.
    int clockCommandDone(bool running, const wxString &failure, int result);
    // Never smaller than the controls need, never larger than a small screen holds.
    void growToContents();
    void setClockLabel(bool running);
    // Red for an active signal, black for an idle one, grey while the boxes are disabled.
    void paintSignalLabels();
    void programImageChosen();
    void sourceChosen(const wxString &source);
    // Runs kyrdis on the image and fills the listing; false (and a message) when it failed.
    bool disassemble(const wxString &image, const WorkFiles &files);
    void blankListing();
    void sendDataToBoard();
    FileAccess fileAccess() const;
    // The views beyond the form's: change marks, flags, display LEDs, the go-to field and the
    // source view (interfaz_debug_views.cpp).
    void buildExtraViews();
    void markChanges();
    // The register and bus fields, each with the record bytes it shows.
    struct MarkedField {
        wxTextCtrl *field;
        unsigned byte, count;
    };
    std::array<MarkedField, 19> markedFields() const;
    static void styleField(wxTextCtrl *field, bool changed);
    void showSource(const wxString &source, const std::string &mapPath);
    void dimListingAfter(unsigned programLength);
    void OnGoToAddress(wxCommandEvent &event);

    wxTimer presenceTimer;
    consolaLog *logWindow;
    wxListCtrl *logList;
    bool debugEnabled;
    BoardLink link;
    VentanaImagen *datapathWindow = nullptr;
    wxColour ioInputColour;
    wxColour ioOutputColour;
    std::string portName;
    CodeMemoryImage codeImage{};
    DataMemoryImage dataImage{};
    StateRecord stateRecord{};
    std::string microOpText;
    bool clockRunning = false;
    bool boardReady = false;
    bool dataLoaded = false;
    int highlightedRow = noRow;
    wxColour currentRowColour;
    wxColour plainRowColour;
    ChangeTracker changes;
    std::unique_ptr<DataGridMarks> dataMarks;
    wxStaticText *flagsText = nullptr;
    std::vector<bool> fieldMarks; // per entry of markedFields: shown as changed
    bool flagsMarked = false;     // the flags shown in the colour of a change
    DisplayLeds *displayLeds = nullptr;
    wxTextCtrl *goToText = nullptr;
    SourceView *sourceView = nullptr;

    RunControl run;
    // After `link` and `run`, which it uses: it goes first, with its thread.
    RunWorker runWorker{link, run, [this] { wxQueueEvent(this, new wxThreadEvent()); }};
    RunBar runBar;
    wxTimer runTimer{this};
    bool presenceDuringRun = false;
    consolaLog *diagnosticsWindow = nullptr;
    wxString lastSource;    // the source Ctrl+R assembles again
    wxString loadedProgram; // breakpoints belong to it
    bool fitAfterShow = false;

    static constexpr int noRow = 255;
    static constexpr int presencePeriodMs = 1500;
};
