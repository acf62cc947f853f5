// The main window's program and data images: a program image file, the listing kyrdis makes of
// it, the data memory's file, the grid's edits, and saving the data memory.
#pragma once

#include "debugger/windows/file_window.h"
#include "debugger/windows/interfaz.h"
#include "session/board_session.h"

class FileAccess;
class MachineViews;

enum class ImageKind {
    program, // up to 512 bytes
    data,    // up to 256 bytes
};

class ProgramImages {
  public:
    ProgramImages(interfaz &form, BoardSession &session, MachineViews &views, wxListCtrl *logList,
                  FileWindowActions actions);

    // The image of `kind` from the file at `path`; false on any failure, already reported to the
    // user. A program becomes the session's, its breakpoints those of the file `programFrom`
    // named.
    bool loadImageFile(ImageKind kind, const wxString &path);
    // The file chosen in "Código (BIN):": loaded, listed, ready to connect.
    void programImageChosen();
    void dataFileChanged();
    // The file chosen in "Datos:" read again into the data memory (sent at once while
    // connected); false when it could not be read (and said so). Nothing chosen: true.
    bool reloadDataFile();
    void dataCellChanged(wxGridEvent &event);
    void saveDataMemory();
    // Runs kyrdis on the image and fills the listing; false (and a message) when it failed.
    bool disassemble(const wxString &image, const WorkFiles &files);
    // No program: the listing blank and nothing to connect.
    void dropProgram();
    // The folder of the file the user works on: the source's, else the program image's, else
    // the data file's, else that of the source a failed assembly took out of its picker; empty
    // before any.
    wxString currentFolder() const;
    void keepFolderOf(const wxString &file);
    // Where the Browse of `picker` opens: at the file it shows, where that is the user's own,
    // else in the current folder (the program picker shows the assembler's work image).
    struct DialogStart {
        wxString folder;
        wxString name;
    };
    DialogStart browseStart(const wxFilePickerCtrl *picker) const;
    // The file the next program loaded belongs to: its breakpoints go with it.
    void programFrom(const wxString &identity) { loadedProgram = identity; }

  private:
    FileAccess fileAccess() const;

    interfaz &form;
    BoardSession &session;
    MachineViews &views;
    wxListCtrl *logList;
    FileWindowActions window;
    wxString loadedProgram; // breakpoints belong to it
    wxString keptFolder;    // the folder of a source no picker shows any more
};
