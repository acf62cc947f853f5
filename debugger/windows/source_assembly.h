// The main window's source: assembled by kyrasm (chosen in its picker, named on the command
// line, or again with the quiet Ctrl+R), loaded through the program images, and the assembler's
// diagnostics, in their window and at their source lines.
#pragma once

#include "asm/assemble_text.h"

#include "debugger/windows/consola_log.h"
#include "debugger/windows/file_window.h"
#include "debugger/windows/interfaz.h"
#include "present/source_symbols.h"
#include "session/board_session.h"

#include <functional>

class MachineViews;
class ProgramImages;

class SourceAssembly {
  public:
    SourceAssembly(interfaz &form, BoardSession &session, MachineViews &views,
                   ProgramImages &images, wxListCtrl *logList, FileWindowActions actions);

    // A file chosen in "Código (BIN):" or "Código (ASM):".
    void codeFileChanged(wxFileDirPickerEvent &event);
    // "Abrir fuente...", and a file named on the command line: as if chosen in its picker.
    void chooseSource();
    void openFile(const wxString &path);
    // Ctrl+R: the last source assembled again and the data file read again; on success loaded,
    // connected as before and started, with no box; on failure the previous program and the
    // connection stay. True when it assembled.
    bool reassemble();
    // The source of the last run, assembled and loaded again as quietly as Ctrl+R.
    void reopen(const wxString &source);
    // "Nuevo fuente": an empty source with no file yet in the editor. The program, its listing
    // and the pickers go, as when another file is chosen.
    void startUnnamed();
    // The file an unnamed source was first saved as: the one Ctrl+R assembles from now on.
    void nameSource(const wxString &path);
    // Where a dialog about the source opens: its folder; for one with no file yet, the folder
    // of the files before it.
    wxString sourceFolder() const;

    // A program address after the labels of the source last assembled: "sum", "sum+2", or ""
    // before the first label.
    std::string labelOf(unsigned address) const { return symbols.near(address); }
    // The labels and operand names of the program loaded from a source; none for an image.
    const SourceSymbols &sourceSymbols() const { return symbols; }

    // The source file the editor shows, which Ctrl+R assembles; empty for none.
    const wxString &source() const { return lastSource; }
    // Asked before another file takes the editor's place: false keeps the source as it is.
    std::function<bool()> mayLeaveSource;

    consolaLog *const diagnosticsWindow;
    // Its place was brought back from the last run: it opens there, not where it would first.
    void diagnosticsPlacedBefore() { diagnosticsPlaced = true; }

  private:
    // How an assembly is told: the box the picker's own choice shows, the status line for a
    // file opened by name (a menu, the recent files, the command line), or as quietly as Ctrl+R,
    // which leaves the previous program in place when the source fails.
    enum class Told { box, statusLine, quiet };
    // Assembles and loads `source`; true when it assembled.
    bool sourceChosen(const wxString &source, Told told);
    // The diagnostics in their window, and their lines marked in the source view.
    void showDiagnostics(const wxString &diagnostics);
    void goToDiagnostic(long item);
    void placeDiagnostics();
    void notePickers();

    interfaz &form;
    BoardSession &session;
    MachineViews &views;
    ProgramImages &images;
    wxListCtrl *logList;
    FileWindowActions window;
    wxString lastSource;    // the source Ctrl+R assembles again
    wxString unnamedFolder; // where the files stood when "Nuevo fuente" started one
    SourceSymbols symbols;  // of the program loaded from a source
    bool diagnosticsPlaced = false;
    bool openingByName = false; // the picker's event comes from openFile, not from its Browse
    // What the code pickers showed after the last choice: put back when a choice is taken back.
    wxString asmShown, binShown;
};
