/*
 * Keeps the debugger's settings in a wxConfig store between runs. The constructor attaches the
 * recent files to the menu and hooks events: chosen files go to that list, windows are noted when
 * shown, and closing the main window calls save(). restore() reads the store back at start-up and
 * passes over values that are absent or unusable. Both methods return the store's path to "/",
 * because the keys of the single settings are relative to it. The main window's menu, pickers and
 * secondary windows must exist before construction, since they are used there.
 */
#include "debugger/windows/remembered_settings.h"

#include "debugger/app/source_file.h"
#include "debugger/app/window_text.h"
#include "debugger/windows/history_window.h"
#include "debugger/windows/interfaz_debug.h"
#include "debugger/windows/kept_window.h"
#include "debugger/windows/program_images.h"
#include "debugger/windows/source_assembly.h"
#include "debugger/windows/window_placement.h"

#include <wx/display.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/tokenzr.h>

#include <algorithm>

namespace {

// The keys, one per setting.
const char *const portKey = "puerto";
const char *const sourceKey = "fuente";
const char *const dataKey = "datos";
const char *const speedKey = "velocidad";
const char *const sourceHeightKey = "alturaFuente";
const char *const fieldFormatsKey = "formatosRegistros"; // a letter per field
const char *const memoryFormatKey = "formatoMemoria";
// A group of its own, so the history's entries and the `datos%d` ones stay apart from the settings
// at the root.
const char *const recentPath = "/recientes";
// Among the recent files, those chosen as data ("datos1", ...): a data file is no program.
const char *const dataFileKey = "datos%d";
// Has to agree with the ids wxID_FILE1 to wxID_FILE9 bound in the constructor.
constexpr int recentLimit = 9; // as many as the menu lists
const char *const windowsPath = "/ventanas/";

// Client areas leave out the system's bars, so stored places are judged against the space a window
// can really use.
std::vector<ScreenRect> screens() {
    std::vector<ScreenRect> areas;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxRect area = wxDisplay(i).GetClientArea();
        areas.push_back({area.x, area.y, area.width, area.height});
    }
    return areas;
}

wxString placeText(const wxRect &r) {
    return wxString::Format("%d,%d,%d,%d", r.x, r.y, r.width, r.height);
}

// Reverses placeText(): "10,20,800,600" gives x 10, y 20, width 800 and height 600. Text without
// exactly four whole numbers, each within 100000 of zero, gives nothing; that bound also lets the
// values fit an int.
std::optional<ScreenRect> placeFrom(const wxString &text) {
    const wxArrayString parts = wxSplit(text, ',');
    long v[4];
    if (parts.size() != 4) {
        return std::nullopt;
    }
    for (int i = 0; i < 4; ++i) {
        if (!parts[i].ToLong(&v[i]) || std::abs(v[i]) > 100000) {
            return std::nullopt;
        }
    }
    return ScreenRect{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
}

bool existingFile(const wxString &path) {
    return !path.empty() && wxFileName::FileExists(path);
}

} // namespace

RememberedSettings::RememberedSettings(Interfaz_Debug &mainWindow, wxConfigBase &store)
    : window(mainWindow), config(store) {
    for (const auto &[name, frame] : placedWindows()) {
        // The pointer is copied into the handler because `frame` belongs to the loop and is gone
        // when the window is shown. Skip() lets the window's other handlers see the event.
        frame->Bind(wxEVT_SHOW, [this, shown = frame](wxShowEvent &event) {
            event.Skip();
            if (event.IsShown()) {
                shownWindows.insert(shown);
            }
        });
    }
    wxMenuBar *menus = window.GetMenuBar();
    wxMenu *fileMenu = menus->GetMenu(menus->FindMenu("Archivo"));
    // The file history draws its own line above its first file: one more here would double it.
    recentFiles.UseMenu(fileMenu);
    window.Bind(
        wxEVT_MENU,
        [this](wxCommandEvent &event) {
            // The ids are consecutive, so wxID_FILE1 is entry 0 and wxID_FILE3 is entry 2.
            const wxString path = recentFiles.GetHistoryFile(event.GetId() - wxID_FILE1);
            // While the session is busy the choice is dropped, not queued.
            if (window.session.busy()) {
                return;
            }
            if (dataFiles.count(path) != 0) {
                openData(path);
            } else {
                window.openFile(path);
            }
        },
        wxID_FILE1, wxID_FILE9);
    for (wxFilePickerCtrl *picker : {window.asmPicker, window.binPicker, window.dataPicker}) {
        const bool data = picker == window.dataPicker;
        // Skip() leaves the loading to the other handlers of this event. The path is recorded
        // whether or not that load succeeds.
        picker->Bind(wxEVT_FILEPICKER_CHANGED, [this, data](wxFileDirPickerEvent &event) {
            event.Skip();
            remember(event.GetPath(), data);
        });
    }
    window.Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &event) {
        // Skip() just marks the event, so save() still runs before the frame's own close handling
        // destroys the controls it reads.
        event.Skip();
        save();
    });
}

// These names are part of the stored keys: renaming one loses the place saved under the old name.
std::array<std::pair<const char *, wxWindow *>, 4> RememberedSettings::placedWindows() const {
    return {{{"principal", &window},
             {"diagnosticos", window.assembly->diagnosticsWindow},
             {"historial", window.historyWindow},
             {"log", window.logWindow}}};
}

// The latest use decides the role: a file chosen as data and later as a program opens as a program
// from then on. A path with no file behind it is not recorded.
void RememberedSettings::remember(const wxString &file, bool data) {
    if (existingFile(file)) {
        recentFiles.AddFileToHistory(file);
        if (data) {
            dataFiles.insert(file);
        } else {
            dataFiles.erase(file);
        }
    }
}

void RememberedSettings::openData(const wxString &file) {
    // As if chosen in its picker: loaded as the data memory, sent to a connected board.
    wxFilePickerCtrl *picker = window.dataPicker;
    // SetPath() raises no event, so one is made and sent through the picker's handlers. The one
    // bound in the constructor is among them and moves the file to the top of the list.
    picker->SetPath(file);
    wxFileDirPickerEvent chosen(wxEVT_FILEPICKER_CHANGED, picker, picker->GetId(), file);
    picker->GetEventHandler()->ProcessEvent(chosen);
}

void RememberedSettings::restore(bool portGiven, bool fileGiven) {
    config.SetPath(recentPath);
    recentFiles.Load(config);
    for (int i = 1; i <= recentLimit; ++i) {
        wxString file;
        if (config.Read(wxString::Format(dataFileKey, i), &file) && !file.empty()) {
            dataFiles.insert(file);
        }
    }
    config.SetPath("/");
    // Goes from the last entry down, because removing one shifts those after it. The test comes
    // before the decrement, so three files are visited as 2, 1, 0 and the unsigned index does not
    // wrap inside the body.
    for (size_t i = recentFiles.GetCount(); i-- > 0;) {
        if (!existingFile(recentFiles.GetHistoryFile(i))) {
            recentFiles.RemoveFileFromHistory(i);
        }
    }

    wxString text;
    // `text` is reused below, and a failed Read() leaves the earlier content in it, so each use
    // depends on the result of its own Read().
    if (!portGiven && config.Read(portKey, &text) && !text.empty()) {
        window.portText->SetValue(text);
        wxCommandEvent change;
        window.OnChangePort(change);
    }
    long speed = 0; // stored as its place in the speed list
    // The upper bound covers a place stored when the speed list was longer.
    if (config.Read(speedKey, &speed) && speed >= 0 && speed < long(runSpeeds.size())) {
        window.session.runControl().setSpeed(runSpeeds[std::size_t(speed)]);
        window.applyCommands(); // the list shows it
    }

    if (config.Read(fieldFormatsKey, &text)) {
        window.views->valueFormats->restoreFieldKeys(text.utf8_string());
    }
    if (config.Read(memoryFormatKey, &text) && text.size() == 1) {
        if (const std::optional<NumberFormat> format = numberFormatOfKey(char(text[0]))) {
            window.views->valueFormats->setMemoryFormat(*format);
        }
    }

    const std::vector<ScreenRect> areas = screens();
    for (const auto &[name, frame] : placedWindows()) {
        // A missing entry reads as empty text, which placeFrom() rejects, so that window keeps its
        // default place.
        if (const std::optional<ScreenRect> stored =
                placeFrom(config.Read(wxString(windowsPath) + name, ""))) {
            if (const std::optional<ScreenRect> r = placeOnScreens(*stored, areas)) {
                placeWhenShown(*frame, wxRect(r->x, r->y, r->width, r->height));
                if (frame == window.assembly->diagnosticsWindow) {
                    window.assembly->diagnosticsPlacedBefore();
                }
            }
        }
    }
    long sourceHeight = 0;
    if (config.Read(sourceHeightKey, &sourceHeight) && sourceHeight > 0) {
        // Put off to the event loop, so the splitter's size is read then and not now. The height
        // counts from the bottom: with 900 pixels and 300 stored, the sash goes to 600.
        window.CallAfter([this, sourceHeight] {
            window.splitter->SetSashPosition(window.splitter->GetClientSize().y -
                                             int(sourceHeight));
        });
    }

    if (!fileGiven) {
        // Only a file the assembler is given at all: nothing else is worth the start's time.
        if (config.Read(sourceKey, &text) && !text.empty() &&
            checkSource(localText(text)) == SourceCheck::fine) {
            window.assembly->reopen(text);
        }
        if (config.Read(dataKey, &text) && existingFile(text)) {
            // Setting the path loads nothing by itself, hence the direct call after it.
            window.dataPicker->SetPath(text);
            window.images->loadImageFile(ImageKind::data, text);
        }
    }
}

void RememberedSettings::save() {
    config.Write(portKey, wxString(window.portName.c_str(), wxConvLibc));
    // Empty when the program came from an image, since choosing one clears this picker; restore()
    // then assembles nothing.
    config.Write(sourceKey, window.asmPicker->GetPath());
    config.Write(dataKey, window.dataPicker->GetPath());
    config.Write(speedKey, long(speedItem(window.session.runControl().speed())));
    config.Write(fieldFormatsKey, wxString(window.views->valueFormats->fieldKeys()));
    config.Write(memoryFormatKey,
                 wxString(1, numberFormatRow(window.views->valueFormats->memoryFormat()).key));
    // The distance from the sash to the bottom, not the sash position, so the source view keeps
    // its height in a window of another size.
    config.Write(sourceHeightKey,
                 long(window.splitter->GetClientSize().y - window.splitter->GetSashPosition()));
    for (const auto &[name, frame] : placedWindows()) {
        // A secondary window not shown in this run keeps the place stored earlier.
        if (frame == &window || shownWindows.count(frame) != 0) {
            config.Write(wxString(windowsPath) + name, placeText(frame->GetScreenRect()));
        }
    }
    config.SetPath(recentPath);
    recentFiles.Save(config);
    // Which of them are data files, so that they open as data again.
    int stored = 0;
    for (size_t i = 0; i < recentFiles.GetCount(); ++i) {
        if (dataFiles.count(recentFiles.GetHistoryFile(i)) != 0) {
            config.Write(wxString::Format(dataFileKey, ++stored), recentFiles.GetHistoryFile(i));
        }
    }
    // Removes numbers left from a longer list: with two data files now, `datos3` to `datos9` go,
    // or restore() would read stale names.
    while (stored < recentLimit) {
        config.DeleteEntry(wxString::Format(dataFileKey, ++stored));
    }
    config.SetPath("/");
    wxLogNull quiet; // settings that cannot be stored are not worth a box on the way out
    config.Flush();
}
