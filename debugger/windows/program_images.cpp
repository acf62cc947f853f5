/*
 * Reads program and data images from disk into the session and keeps the pickers, the listing and
 * the data grid in step with them. A file goes into a local buffer first, so a failed read leaves
 * the session's image as it was. For a program, `loadedProgram` must be set before the load,
 * because the load hands it to the session with the image. The listing comes from running kyrdis
 * on the image and reading back the file it wrote. Dialogs open in the folder of a file some
 * picker shows, or in `keptFolder` when no picker shows one.
 */
#include "debugger/windows/program_images.h"

#include "debugger/app/dialogs.h"
#include "debugger/app/fichero.h"
#include "debugger/app/tool_messages.h"
#include "debugger/app/window_text.h"
#include "debugger/views/machine_views.h"
#include "debugger/views/source_editor.h"
#include "debugger/windows/consola_log.h"
#include "filecheck/file_check.h"
#include "present/data_cell.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <filesystem>
#include <system_error>

namespace {

// Lets one loading path serve both kinds: `largest` is the limit for the file's size, `target` and
// `size` describe the buffer that receives it. The buffer is borrowed and must outlive this
// struct.
struct ImageTarget {
    long largest;
    std::uint8_t *target;
    std::size_t size;
};

// Asks about the entry itself without following a link, so a link to a missing file counts as
// something there. An error while asking reads as nothing there.
bool anythingAt(const std::string &path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path_of(path), ignored));
}

} // namespace

ProgramImages::ProgramImages(interfaz &form, BoardSession &session, MachineViews &views,
                             wxListCtrl *logList, FileWindowActions actions)
    : form(form), session(session), views(views), logList(logList), window(std::move(actions)) {}

FileAccess ProgramImages::fileAccess() const {
    // The callback holds a copy of the list pointer, not `this`, so it depends on the list control
    // and not on this object.
    wxListCtrl *list = logList;
    return FileAccess([list](const std::string &line) {
        addLogLine(list, wxEmptyString, wxString::FromUTF8(line));
    });
}

// ---- program and data import

bool ProgramImages::loadImageFile(ImageKind kind, const wxString &path) {
    CodeMemoryImage program{};
    DataMemoryImage data{};
    const ImageTarget image = kind == ImageKind::program
                                  ? ImageTarget{512, program.data(), program.size()}
                                  : ImageTarget{256, data.data(), data.size()};
    FileAccess file = fileAccess();
    file.setPath(localText(path));
    const long size = file.fileSize();
    // An empty file is refused like an oversized one: 512 bytes pass as a program, 513 do not.
    // This comes before the read, which is given the file's own size and must not run past the
    // array.
    if (size <= 0 || size > image.largest) {
        window.log(wxString::Format(utf8("Tamaño fichero: %d bytes. KO"), static_cast<int>(size)));
        window.log(wxString::Format(utf8("Se esperaban como máximo: %d bytes."),
                                    static_cast<int>(image.largest)));
        showMessage(utf8("El tamaño del fichero no es correcto."), "Error en archivo");
        return false;
    }
    window.log(wxString::Format(utf8("Tamaño fichero: %d bytes. OK"), static_cast<int>(size)));
    window.log("Fichero Seleccionado: " + path);
    // Bytes past the end of a short file count as zero: a 100-byte data file leaves the cells from
    // 100 on at 0.
    std::fill(image.target, image.target + image.size, 0);
    if (!file.readInto(image.target, size)) {
        showMessage("Error cargando el fichero en memoria.", "Error");
        return false;
    }
    window.log(utf8("Tamaño cargado en memoria."));
    if (kind == ImageKind::program) {
        session.setProgram(program, localText(loadedProgram));
    } else {
        // Sent at once while connected: the board is loaded again with the program.
        session.setData(data);
    }
    return true;
}

void ProgramImages::dataFileChanged() {
    if (!loadImageFile(ImageKind::data, form.dataPicker->GetPath())) {
        showMessage("Imposible cargar archivo de datos.");
    }
}

bool ProgramImages::reloadDataFile() {
    const wxString path = form.dataPicker->GetPath();
    if (path.empty()) {
        return true;
    }
    if (!loadImageFile(ImageKind::data, path)) {
        showMessage("Imposible cargar archivo de datos.");
        return false;
    }
    return true;
}

// ---- data memory grid and its file

void ProgramImages::dataCellChanged(wxGridEvent &event) {
    window.log("Modificando grid de datos.");
    wxGrid *grid = form.dataGrid;
    const int row = event.GetRow();
    const int column = event.GetCol() == 0 ? 0 : 1;
    const DataCellEdit edit =
        editDataCell(column, localText(grid->GetCellValue(row, column)), session.state().data[row]);
    if (edit.reportInvalidHex) {
        window.log(utf8("Dato no válido, deben ser dos carácteres hexadecimales."));
    }
    grid->SetCellValue(row, 0, edit.hexText);
    // The hexadecimal cell is rewritten after each edit, the decimal one when it must follow
    // column 0 or when a refused entry has to be undone. An accepted decimal entry stays as typed.
    // SetCellValue() raises no change event, so this does not call itself again.
    if (!edit.accepted || column == 0) {
        grid->SetCellValue(row, 1, edit.decText);
    }
    // A refused edit ends before editData(), so the session keeps its byte.
    if (!edit.accepted) {
        form.SetStatusText(wxString::FromUTF8(dataCellStatus(static_cast<std::uint8_t>(row), edit)),
                           0);
        wxBell();
        return;
    }
    wxBusyCursor busy;
    session.editData(unsigned(row), edit.value);
}

void ProgramImages::saveDataMemory() {
    const wxString data = form.dataPicker->GetPath();
    std::optional<wxString> path =
        askSavePath(&form, "Guardar Memoria de Datos", "Archivos BIN (*.bin)|*.bin",
                    data.empty() ? currentFolder() : wxFileName(data).GetPath());
    if (!path) {
        return;
    }
    if (!path->EndsWith(".bin")) {
        *path += ".bin";
        // The dialog asked about the name as typed, not about the completed one.
        if (anythingAt(localText(*path)) &&
            !askYesNo("El fichero " + *path + utf8(" ya existe.\n¿Desea reemplazarlo?"),
                      "Importante")) {
            return;
        }
    }
    FileAccess file = fileAccess();
    file.setPath(localText(*path));
    // What gets written is the session's whole image, not the text of the grid.
    const DataMemoryImage &dataImage = session.state().data;
    if (!file.writeFrom(dataImage.data(), dataImage.size())) {
        showMessage("Error guardando el fichero, compruebe que tiene permisos de escritura.",
                    "Error.");
        return;
    }
    form.SetStatusText(utf8("Memoria de datos guardada en ") + *path, 0);
}

// ---- where the dialogs open

wxString ProgramImages::currentFolder() const {
    // The order of this list is the priority: the first picker with a path wins.
    for (const wxFilePickerCtrl *picker : {form.asmPicker, form.binPicker, form.dataPicker}) {
        if (!picker->GetPath().empty()) {
            return wxFileName(picker->GetPath()).GetPath();
        }
    }
    return keptFolder;
}

void ProgramImages::keepFolderOf(const wxString &file) {
    keptFolder = wxFileName(file).GetPath();
}

ProgramImages::DialogStart ProgramImages::browseStart(const wxFilePickerCtrl *picker) const {
    // A source path beside the image means the assembler made the image. programImageChosen()
    // empties the source picker, so an image standing alone is one the user chose.
    const bool workImage = picker == form.binPicker && !form.asmPicker->GetPath().empty();
    const wxFileName shown(picker->GetPath());
    if (picker->GetPath().empty() || workImage) {
        return {currentFolder(), wxEmptyString};
    }
    return {shown.GetPath(), shown.GetFullName()};
}

// ---- the program image and its listing

bool ProgramImages::disassemble(const wxString &image, const WorkFiles &files) {
    // kyrdis gets the listing's path as its last argument, and that file is read back after a zero
    // result. On failure the grid is not touched here.
    const int result = runToolBusy({"kyrdis", localText(image), files.listing});
    if (result != 0) {
        const std::string reason = toolFailureReason("kyrdis", result);
        showMessage(utf8("Imposible desensamblar el programa.") +
                    (reason.empty() ? wxString() : "\n\n\n" + wxString::FromUTF8(reason)));
        return false;
    }
    const wxString listing = fromLocalText(files.listing);
    window.log(listing);
    views.fillListing(listing);
    return true;
}

void ProgramImages::dropProgram() {
    window.disconnect(true); // which leaves "Conectar" nothing to load
    views.blankListing();
    form.listingGrid->Disable();
}

// A failed load ends with no program at all, even where one was loaded before, since the picker no
// longer names the old one.
void ProgramImages::programImageChosen() {
    loadedProgram = form.binPicker->GetPath();
    if (!loadImageFile(ImageKind::program, form.binPicker->GetPath())) {
        dropProgram();
        form.binPicker->SetPath(wxEmptyString);
        return;
    }
    views.sourceView->clearSource();
    // The listing is optional: without work files, or when kyrdis fails, the program stays loaded
    // and the grid is still enabled.
    if (const std::optional<WorkFiles> files = workFilesLogged(logList)) {
        disassemble(form.binPicker->GetPath(), *files);
        // The length is measured on the session's image, so the load has to come first.
        views.dimListingAfter(imageProgramLength(session.program()));
    }
    // Passing false keeps the program just loaded, where dropProgram() passes true.
    window.disconnect(false);
    form.asmPicker->SetPath(wxEmptyString);
    form.listingGrid->Enable();
}
