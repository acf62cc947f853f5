// What the debugger remembers from one run to the next, in the platform's usual place for
// settings: the port, the last source and data files with a list of recent files in "Archivo",
// the speed, the source view's height, the formats of the values and where the windows were.
// Nothing stored, or a setting that no longer applies (a file gone, a screen gone), leaves the
// start-up defaults.
#pragma once

#include <wx/config.h>
#include <wx/filehistory.h>
#include <wx/window.h>

#include <array>
#include <set>
#include <utility>

class Interfaz_Debug;

class RememberedSettings {
  public:
    // Keeps the recent files in `window`'s "Archivo" menu, and stores everything when the window
    // closes.
    RememberedSettings(Interfaz_Debug &window, wxConfigBase &config);

    // `portGiven`, `fileGiven`: the command line chose them, and they stay.
    void restore(bool portGiven, bool fileGiven);
    void save();

  private:
    // `data`: chosen as the data memory, and opened as that from the list.
    void remember(const wxString &file, bool data);
    void openData(const wxString &file);
    // The windows whose places are kept, each with its key.
    std::array<std::pair<const char *, wxWindow *>, 4> placedWindows() const;

    Interfaz_Debug &window;
    wxConfigBase &config;
    wxFileHistory recentFiles;
    std::set<wxString> dataFiles; // the recent files chosen as data
    // The secondary windows shown in this run: only their places are worth storing. A window
    // never shown stands where the system would first put it, over the main window's toolbar.
    std::set<const wxWindow *> shownWindows;
};
