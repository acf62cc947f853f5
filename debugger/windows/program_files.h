// The main window's files: a source assembled by kyrasm (chosen in its picker, or again with the
// quiet Ctrl+R), a program image, the listing kyrdis makes of it, the data memory's file and the
// grid's edits, and the assembler's diagnostics, in their window and at their source lines.
#pragma once

#include "debugger/windows/consola_log.h"
#include "debugger/windows/interfaz.h"
#include "session/board_session.h"

#include <functional>
#include <optional>
#include <string>

class FileAccess;
class MachineViews;
struct WorkFiles;

class ProgramFiles {
  public:
    // What the window does for the files: drop the connection (and the pickers' paths), connect
    // again, and write a line to the debug log.
    struct WindowActions {
        std::function<void(bool clearPrograms)> disconnect;
        std::function<void()> connect;
        std::function<void(const wxString &)> log;
    };

    ProgramFiles(interfaz &form, BoardSession &session, MachineViews &views, wxListCtrl *logList,
                 WindowActions actions);

    // Kind 0: program image (up to 512 bytes), kind 1: data memory (up to 256 bytes).
    // 0 on success, -1 on any failure (already reported to the user).
    int loadImageFile(int kind, const wxString &path);
    void codeFileChanged(wxFileDirPickerEvent &event);
    void dataFileChanged();
    void dataCellChanged(wxGridEvent &event);
    void saveDataMemory();
    // "Abrir fuente...", and a file named on the command line: as if chosen in its picker.
    void chooseSource();
    void openFile(const wxString &path);
    // Ctrl+R: the last source assembled again; on success loaded, connected as before and
    // started, with no box; on failure the previous program and the connection stay.
    void reassemble();
    // The source of the last run, assembled and loaded again as quietly as Ctrl+R.
    void reopen(const wxString &source);

    consolaLog *const diagnosticsWindow;
    // Its place was brought back from the last run: it opens there, not where it would first.
    void diagnosticsPlacedBefore() { diagnosticsPlaced = true; }

  private:
    void programImageChosen();
    // Assembles and loads `source`; true when it assembled. `quiet` (Ctrl+R) shows no box and
    // leaves the previous program in place when the source fails.
    bool sourceChosen(const wxString &source, bool quiet);
    // Runs kyrdis on the image and fills the listing; false (and a message) when it failed.
    bool disassemble(const wxString &image, const WorkFiles &files);
    // No program: the listing blank and nothing to connect.
    void dropProgram();
    // The diagnostics in their window, and their lines marked in the source view.
    void showDiagnostics(const wxString &diagnostics);
    void goToDiagnostic(long item);
    void placeDiagnostics();
    FileAccess fileAccess() const;

    interfaz &form;
    BoardSession &session;
    MachineViews &views;
    wxListCtrl *logList;
    WindowActions window;
    wxString lastSource;    // the source Ctrl+R assembles again
    wxString loadedProgram; // breakpoints belong to it
    bool diagnosticsPlaced = false;
};
