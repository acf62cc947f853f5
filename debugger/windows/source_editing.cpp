#include "debugger/windows/source_editing.h"

#include "debugger/app/dialogs.h"
#include "debugger/app/line_follow.h"
#include "debugger/app/window_text.h"
#include "debugger/views/editor_bar.h"
#include "debugger/views/machine_views.h"
#include "debugger/views/source_editor.h"
#include "debugger/windows/source_assembly.h"
#include "filecheck/file_check.h"
#include "filecheck/replacing_file.h"
#include "present/source_map.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

// Why a save failed, in the window's language.
wxString saveFailure(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return utf8("no tiene permiso para escribir en su carpeta");
    case EROFS:
        return utf8("la carpeta es de solo lectura");
    case ENOSPC:
        return utf8("el disco está lleno");
    case EFBIG:
        return utf8("pasa del tamaño de fichero que el sistema permite");
    case ENOENT:
        return utf8("su carpeta ya no existe");
    default:
        return wxString::Format(utf8("error %d del sistema"), error);
    }
}

bool anythingAt(const std::string &path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path_of(path), ignored));
}

std::string fileBytes(const std::string &path) {
    std::ifstream in(path_of(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

SourceEditing::SourceEditing(interfaz &form, BoardSession &session, MachineViews &views,
                             SourceAssembly &assembly)
    : form(form), session(session), views(views), editor(*views.sourceView), assembly(assembly),
      plainTitle(form.GetTitle()), diskTimer(&form) {
    editor.modifiedChanged = [this] { showTitle(); };
    editor.textLoaded = [this] { known = stampOnDisk(); };
    assembly.mayLeaveSource = [this] { return mayLeaveSource(); };
    form.Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &event) {
        if (event.CanVeto() && !mayLeaveSource()) {
            event.Veto();
            return;
        }
        event.Skip();
    });
    form.Bind(
        wxEVT_TIMER, [this](wxTimerEvent &) { checkDisk(); }, diskTimer.GetId());
    diskTimer.Start(diskPollMs);
}

SourceEditing::~SourceEditing() {
    diskTimer.Stop();
    editor.modifiedChanged = nullptr; // the editor outlives this as a child of the window
    editor.textLoaded = nullptr;
    assembly.mayLeaveSource = nullptr;
}

wxString SourceEditing::sourceName() const {
    return assembly.source().empty() ? utf8("sin título")
                                     : wxFileName(assembly.source()).GetFullName();
}

void SourceEditing::showTitle() {
    const bool unsaved = editor.holdsSource() && editor.GetModify();
    const wxString title = unsaved ? "*" + sourceName() + " - " + plainTitle : plainTitle;
    if (form.GetTitle() != title) {
        form.SetTitle(title);
    }
}

std::optional<SourceEditing::DiskStamp> SourceEditing::stampOnDisk() const {
    if (assembly.source().empty()) {
        return std::nullopt;
    }
    const std::filesystem::path path = path_of(localText(assembly.source()));
    std::error_code failed;
    const auto time = std::filesystem::last_write_time(path, failed);
    if (failed) {
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(path, failed);
    if (failed) {
        return std::nullopt;
    }
    return DiskStamp{time, size};
}

// ---- saving

void SourceEditing::newSource() {
    if (session.busy() || !mayLeaveSource()) {
        return;
    }
    assembly.startUnnamed();
    known.reset();
    showTitle();
    editor.SetFocus();
    form.SetStatusText(utf8("Fuente nuevo: Ctrl+S lo guarda con el nombre que elija."), 0);
}

std::optional<wxString> SourceEditing::askSourceName() {
    std::optional<wxString> path =
        askSavePath(&form, "Guardar fuente", sourcesWildcard, assembly.sourceFolder());
    if (!path || !wxFileName(*path).GetExt().empty()) {
        return path;
    }
    *path += ".asm";
    // The dialog asked about the name as typed, not about the completed one.
    if (anythingAt(localText(*path)) &&
        !askYesNo("El fichero " + *path + utf8(" ya existe.\n¿Desea reemplazarlo?"),
                  "Importante")) {
        return std::nullopt;
    }
    return path;
}

bool SourceEditing::writeTo(const wxString &path) {
    if (!replace_file_with(localText(path), editor.sourceBytes(), true)) {
        const int error = errno;
        showMessage(utf8("No se pudo guardar el fuente ") + path + ": " + saveFailure(error) +
                        utf8(".\nEl fichero conserva su contenido anterior."),
                    "Error al guardar");
        return false;
    }
    return true;
}

bool SourceEditing::save() {
    if (!editor.holdsSource()) {
        return false;
    }
    if (assembly.source().empty()) {
        // No file yet: saved under the name the student gives, even before any change.
        const std::optional<wxString> path = askSourceName();
        if (!path || !writeTo(*path)) {
            return false;
        }
        assembly.nameSource(*path);
    } else if (!editor.GetModify()) {
        return true;
    } else if (!writeTo(assembly.source())) {
        return false;
    }
    editor.SetSavePoint();
    known = stampOnDisk();
    showTitle();
    form.SetStatusText(utf8("Fuente guardado: ") + sourceName(), 0);
    return true;
}

void SourceEditing::saveAndAssemble() {
    if (editor.holdsSource() && !save()) {
        return; // the file is not what the editor shows: assembling it would mislead
    }
    std::vector<std::pair<int, int>> kept;
    for (int row : editor.breakpointRows()) {
        kept.emplace_back(editor.addressAt(row), row);
    }
    assembleKeeping(kept);
}

void SourceEditing::assembleKeeping(const std::vector<std::pair<int, int>> &kept) {
    // One at an address no line holds (set by address past the program's end) has no line to
    // follow: it stays at its address.
    std::vector<int> lineless;
    for (const BreakpointTable::Breakpoint &b : session.breakpoints().breakpoints()) {
        if (editor.rowOf(b.row) < 0) {
            lineless.push_back(b.row);
        }
    }
    if (!assembly.reassemble()) {
        return; // the program and its breakpoints stay as they were
    }
    // The session's own list moves them: a condition, a hit count or a cleared box goes along.
    std::vector<std::pair<int, int>> moves;
    for (const auto &[address, row] : kept) {
        if (const int now = editor.addressAt(row); address >= 0 && now >= 0) {
            moves.emplace_back(address, now);
        }
    }
    for (int address : lineless) {
        moves.emplace_back(address, address); // after the others: a line moved there wins it
    }
    session.breakpoints().move(moves);
}

bool SourceEditing::mayLeaveSource() {
    if (!editor.holdsSource() || !editor.GetModify()) {
        return true;
    }
    switch (askChoice(utf8("El fuente «") + sourceName() +
                          utf8("» tiene cambios sin guardar.\n¿Desea guardarlos?"),
                      "Cambios sin guardar", "Guardar", "No guardar", true)) {
    case Answer::first:
        return save();
    case Answer::second:
        return true;
    case Answer::cancel:
        break;
    }
    return false;
}

// ---- editing

// A text field other than the editor ("Ir a", a condition, a grid cell being edited) keeps its
// own undo: the keys are the window's, and would otherwise undo the source out of sight.
wxTextEntry *SourceEditing::focusedField() const {
    wxWindow *focus = wxWindow::FindFocus();
    return focus == &editor ? nullptr : dynamic_cast<wxTextEntry *>(focus);
}

void SourceEditing::undo() {
    if (wxTextEntry *field = focusedField()) {
        field->Undo();
        return;
    }
    editor.Undo();
}

void SourceEditing::redo() {
    if (wxTextEntry *field = focusedField()) {
        field->Redo();
        return;
    }
    editor.Redo();
}

void SourceEditing::find() {
    if (editor.holdsSource()) {
        views.editorBar->openFind();
    }
}

void SourceEditing::goToLine() {
    if (editor.holdsSource()) {
        views.editorBar->openGoToLine();
    }
}

// ---- changes made elsewhere

void SourceEditing::checkDisk() {
    // A run holds the program; a question or a box already open waits for its answer.
    const wxEventLoopBase *main = wxTheApp->GetMainLoop();
    if (checking || (main != nullptr && wxEventLoopBase::GetActive() != main) || session.busy() ||
        !editor.holdsSource() || !known) {
        return;
    }
    const std::optional<DiskStamp> now = stampOnDisk();
    if (!now || *now == *known) {
        return; // a file gone for a moment (an editor's own save) is not a change yet
    }
    known = now;
    checking = true;
    const bool reload =
        !editor.GetModify() ||
        askChoice(utf8("El fuente «") + sourceName() +
                      utf8("» ha cambiado en el disco.\n¿Cargarlo de nuevo y perder los "
                           "cambios sin guardar?"),
                  "Fuente cambiado en el disco", "Cargar de nuevo", "Conservar mis cambios",
                  false) == Answer::first;
    if (reload) {
        reloadFromDisk();
    }
    checking = false;
}

void SourceEditing::reloadFromDisk() {
    const std::vector<std::string> before = splitLines(editor.sourceBytes());
    const std::vector<std::string> after = splitLines(fileBytes(localText(assembly.source())));
    const std::vector<int> to = followLines(before, after);
    std::vector<std::pair<int, int>> kept;
    for (int row : editor.breakpointRows()) {
        if (row < static_cast<int>(to.size()) && to[row] >= 0) {
            kept.emplace_back(editor.addressAt(row), to[row]);
        }
    }
    assembleKeeping(kept);
    form.SetStatusText(utf8("Fuente cambiado en el disco: cargado de nuevo. ") +
                           form.GetStatusBar()->GetStatusText(0),
                       0);
}
