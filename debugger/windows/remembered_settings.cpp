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
const char *const recentPath = "/recientes";
const char *const windowsPath = "/ventanas/";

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
    wxMenuBar *menus = window.GetMenuBar();
    wxMenu *fileMenu = menus->GetMenu(menus->FindMenu("Archivo"));
    fileMenu->AppendSeparator();
    recentFiles.UseMenu(fileMenu);
    window.Bind(
        wxEVT_MENU,
        [this](wxCommandEvent &event) {
            const wxString path = recentFiles.GetHistoryFile(event.GetId() - wxID_FILE1);
            if (!window.session.busy()) {
                window.openFile(path);
            }
        },
        wxID_FILE1, wxID_FILE9);
    for (wxFilePickerCtrl *picker : {window.asmPicker, window.binPicker, window.dataPicker}) {
        picker->Bind(wxEVT_FILEPICKER_CHANGED, [this](wxFileDirPickerEvent &event) {
            event.Skip();
            remember(event.GetPath());
        });
    }
    window.Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &event) {
        event.Skip();
        save();
    });
}

std::array<std::pair<const char *, wxWindow *>, 4> RememberedSettings::placedWindows() const {
    return {{{"principal", &window},
             {"diagnosticos", window.assembly->diagnosticsWindow},
             {"historial", window.historyWindow},
             {"log", window.logWindow}}};
}

void RememberedSettings::remember(const wxString &file) {
    if (existingFile(file)) {
        recentFiles.AddFileToHistory(file);
    }
}

void RememberedSettings::restore(bool portGiven, bool fileGiven) {
    config.SetPath(recentPath);
    recentFiles.Load(config);
    config.SetPath("/");
    for (size_t i = recentFiles.GetCount(); i-- > 0;) {
        if (!existingFile(recentFiles.GetHistoryFile(i))) {
            recentFiles.RemoveFileFromHistory(i);
        }
    }

    wxString text;
    if (!portGiven && config.Read(portKey, &text) && !text.empty()) {
        window.portText->SetValue(text);
        wxCommandEvent change;
        window.OnChangePort(change);
    }
    long speed = 0; // stored as its place in the speed list
    if (config.Read(speedKey, &speed) && speed >= 0 && speed < long(runSpeeds.size())) {
        window.session.runControl().setSpeed(runSpeeds[std::size_t(speed)]);
        window.applyCommands(); // the list shows it
    }

    const std::vector<ScreenRect> areas = screens();
    for (const auto &[name, frame] : placedWindows()) {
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
            window.dataPicker->SetPath(text);
            window.images->loadImageFile(ImageKind::data, text);
        }
    }
}

void RememberedSettings::save() {
    config.Write(portKey, wxString(window.portName.c_str(), wxConvLibc));
    config.Write(sourceKey, window.asmPicker->GetPath());
    config.Write(dataKey, window.dataPicker->GetPath());
    config.Write(speedKey, long(speedItem(window.session.runControl().speed())));
    config.Write(sourceHeightKey,
                 long(window.splitter->GetClientSize().y - window.splitter->GetSashPosition()));
    for (const auto &[name, frame] : placedWindows()) {
        config.Write(wxString(windowsPath) + name, placeText(frame->GetScreenRect()));
    }
    config.SetPath(recentPath);
    recentFiles.Save(config);
    config.SetPath("/");
    wxLogNull quiet; // settings that cannot be stored are not worth a box on the way out
    config.Flush();
}
