#include "debugger/windows/program_files.h"

#include "debugger/app/app_icon.h"
#include "debugger/app/dialogs.h"
#include "debugger/app/fichero.h"
#include "debugger/app/tool_messages.h"
#include "debugger/app/tool_runner.h"
#include "debugger/app/window_text.h"
#include "debugger/app/work_files.h"
#include "debugger/views/machine_views.h"
#include "debugger/views/source_view.h"
#include "debugger/windows/window_placement.h"
#include "filecheck/file_check.h"
#include "present/data_cell.h"
#include "present/diagnostic_lines.h"

#include <wx/display.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

struct ImageKind {
    long largest;
    std::uint8_t *target;
    std::size_t size;
};

// kyrasm's address-to-line map, beside the other files shared with the tools.
const char *const sourceMapName = "KYRASM_mapa.txt";

// The private directory of the tools' files, its change of place noted in the log; nothing
// (and a message) when there is none.
std::optional<WorkFiles> workFilesLogged(wxListCtrl *logList) {
    std::string problem;
    std::optional<WorkFiles> files = prepareWorkFiles(problem);
    if (!files) {
        showMessage(utf8("Directorio de trabajo no válido: ") + fromLocalText(problem), "Error");
    } else if (!files->notice.empty()) {
        addLogLine(logList, "Interfaz_Debug: ", fromLocalText(files->notice));
    }
    return files;
}

// The window cannot answer while a tool runs: the cursor says so.
int runToolBusy(const std::vector<std::string> &arguments, const std::string &standardError = "") {
    wxBusyCursor busy;
    return runTool(arguments, standardError);
}

bool isRegularFile(const std::string &path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path_of(path), ignored);
}

bool anythingAt(const std::string &path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path_of(path), ignored));
}

// The tool's diagnostics, whatever bytes they hold; nothing when the file cannot be read.
std::optional<wxString> readDiagnostics(const std::string &path) {
    std::ifstream errors(path, std::ios::binary);
    if (!errors.is_open()) {
        return std::nullopt;
    }
    // Decoded whole: the bytes of one character may stand on two lines.
    return diagnosticsText(
        std::string((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>()));
}

} // namespace

ProgramFiles::ProgramFiles(interfaz &form, BoardSession &session, MachineViews &views,
                           wxListCtrl *logList, WindowActions actions)
    : diagnosticsWindow(new consolaLog(&form, wxID_ANY, utf8("Diagnósticos del ensamblador"),
                                       wxDefaultPosition, wxSize(500, 235),
                                       wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL)),
      form(form), session(session), views(views), logList(logList), window(std::move(actions)) {
    diagnosticsWindow->SetIcon(applicationIcon());
    wxListCtrl *list = diagnosticsWindow->lineList;
    list->InsertColumn(0, utf8("Diagnóstico"), wxLIST_FORMAT_LEFT, 500);
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED,
               [this](wxListEvent &event) { goToDiagnostic(event.GetIndex()); });
}

FileAccess ProgramFiles::fileAccess() const {
    wxListCtrl *list = logList;
    return FileAccess([list](const std::string &line) {
        addLogLine(list, wxEmptyString, wxString::FromUTF8(line));
    });
}

// ---- program and data import

int ProgramFiles::loadImageFile(int kind, const wxString &path) {
    CodeMemoryImage program{};
    DataMemoryImage data{};
    ImageKind image;
    if (kind == 0) {
        image = {512, program.data(), program.size()};
    } else if (kind == 1) {
        image = {256, data.data(), data.size()};
    } else {
        showMessage("Tipo de fichero no reconocido.", "Error");
        return -1;
    }
    FileAccess file = fileAccess();
    file.setPath(localText(path));
    const long size = file.fileSize();
    if (size <= 0 || size > image.largest) {
        window.log(wxString::Format(utf8("Tamaño fichero: %d bytes. KO"), static_cast<int>(size)));
        window.log(wxString::Format(utf8("Se esperaban como máximo: %d bytes."),
                                    static_cast<int>(image.largest)));
        showMessage(utf8("El tamaño del fichero no es correcto."), "Error en archivo");
        return -1;
    }
    window.log(wxString::Format(utf8("Tamaño fichero: %d bytes. OK"), static_cast<int>(size)));
    window.log("Fichero Seleccionado: " + path);
    std::fill(image.target, image.target + image.size, 0);
    if (!file.readInto(image.target, size)) {
        showMessage("Error cargando el fichero en memoria.", "Error");
        return -1;
    }
    window.log(utf8("Tamaño cargado en memoria."));
    if (kind == 0) {
        session.setProgram(program, localText(loadedProgram));
    } else {
        // Sent at once while connected: the board is loaded again with the program.
        session.setData(data);
    }
    return 0;
}

void ProgramFiles::dataFileChanged() {
    if (loadImageFile(1, form.dataPicker->GetPath()) != 0) {
        showMessage("Imposible cargar archivo de datos.");
    }
}

// ---- data memory grid and its file

void ProgramFiles::dataCellChanged(wxGridEvent &event) {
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
    if (!edit.accepted || column == 0) {
        grid->SetCellValue(row, 1, edit.decText);
    }
    if (!edit.accepted) {
        return;
    }
    wxBusyCursor busy;
    session.editData(unsigned(row), edit.value);
}

void ProgramFiles::saveDataMemory() {
    std::optional<wxString> path =
        askSavePath(&form, "Guardar Memoria de Datos", "Archivos BIN (*.bin)|*.bin");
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
    const DataMemoryImage &dataImage = session.state().data;
    if (!file.writeFrom(dataImage.data(), dataImage.size())) {
        showMessage("Error guardando el fichero, compruebe que tiene permisos de escritura.",
                    "Error.");
    }
}

// ---- assembling and the listing

void ProgramFiles::codeFileChanged(wxFileDirPickerEvent &event) {
    window.log("Se lanzo el evento Changed.");
    if (event.GetId() == binPickerId) {
        lastSource.clear();
        programImageChosen();
    } else if (event.GetId() == asmPickerId) {
        lastSource = event.GetPath();
        sourceChosen(event.GetPath(), false);
    }
}

void ProgramFiles::chooseSource() {
    if (session.busy()) {
        return;
    }
    const std::optional<wxString> path = askOpenPath(
        &form, utf8("Código (ASM)"), "Archivos ASM (*.asm)|*.asm|Todos los archivos (*.*)|*.*");
    if (path) {
        openFile(*path);
    }
}

void ProgramFiles::openFile(const wxString &path) {
    // As if chosen in the picker, so that everything a choice does happens.
    wxFilePickerCtrl *picker = path.Lower().EndsWith(".bin") ? form.binPicker : form.asmPicker;
    picker->SetPath(path);
    wxFileDirPickerEvent chosen(wxEVT_FILEPICKER_CHANGED, picker, picker->GetId(), path);
    picker->GetEventHandler()->ProcessEvent(chosen);
}

bool ProgramFiles::disassemble(const wxString &image, const WorkFiles &files) {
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

void ProgramFiles::dropProgram() {
    window.disconnect(true); // which leaves "Conectar" nothing to load
    views.blankListing();
    form.listingGrid->Disable();
}

void ProgramFiles::programImageChosen() {
    loadedProgram = form.binPicker->GetPath();
    if (loadImageFile(0, form.binPicker->GetPath()) != 0) {
        dropProgram();
        form.binPicker->SetPath(wxEmptyString);
        return;
    }
    views.sourceView->clearSource();
    if (const std::optional<WorkFiles> files = workFilesLogged(logList)) {
        disassemble(form.binPicker->GetPath(), *files);
        views.dimListingAfter(imageProgramLength(session.program()));
    }
    window.disconnect(false);
    form.asmPicker->SetPath(wxEmptyString);
    form.listingGrid->Enable();
}

bool ProgramFiles::sourceChosen(const wxString &source, bool quiet) {
    const std::optional<WorkFiles> files = workFilesLogged(logList);
    if (!files) {
        // No tool runs where others could have planted the names it writes to.
        dropProgram();
        return false;
    }
    const std::string sourcePath = localText(source);
    loadedProgram = source;
    const std::string map = files->directory + sourceMapName;
    std::string reason; // why the assembler gave no diagnostics of its own
    bool assembled = false;
    if (!isRegularFile(sourcePath)) {
        // Not handed to the assembler: a FIFO would hold it until some writer came.
        reason = "Can't open source file '" + sourcePath + "'";
    } else {
        const int result =
            runToolBusy({"kyrasm", "--map", map, sourcePath, files->image}, files->errors);
        assembled = result == 0;
        reason = toolFailureReason("kyrasm", result);
    }
    if (!assembled) {
        if (!quiet) {
            form.asmPicker->SetPath(wxEmptyString);
        }
    } else {
        form.binPicker->SetPath(fromLocalText(files->image));
        form.asmPicker->SetPath(source);
        const wxString image = form.binPicker->GetPath();
        if (loadImageFile(0, image) != 0) {
            form.binPicker->SetPath(wxEmptyString);
        } else {
            disassemble(image, *files);
            views.showSource(source, map);
        }
        window.disconnect(false);
        form.listingGrid->Enable();
    }

    wxString diagnostics;
    if (!reason.empty()) {
        // The errors file is not the assembler's word on this source.
        diagnostics = wxString::FromUTF8(reason) + "\n";
    } else if (const std::optional<wxString> text = readDiagnostics(files->errors)) {
        diagnostics = *text;
    } else {
        showMessage(utf8("Imposible leer el fichero de errores,¿tiene permisos?"));
    }

    if (quiet) {
        // Ctrl+R: the previous program, its views and the board stay when the source fails;
        // the diagnostics say why, at their lines.
        form.SetStatusText(assembled
                               ? wxString::Format(utf8("Archivo binario GENERADO: %u palabras."),
                                                  imageProgramLength(session.program()))
                               : wxString("Archivo binario NO generado."),
                           0);
    } else if (!assembled) {
        showMessage("Archivo binario NO generado.\n\n\n" + diagnostics);
        dropProgram();
    } else {
        showMessage("Archivo binario GENERADO.\n\n\n" + diagnostics);
    }
    if (!assembled && isRegularFile(sourcePath)) {
        views.showSourceText(source); // the lines in error stay in sight
    } else if (!assembled && !quiet) {
        views.sourceView->clearSource(); // nothing to read: a FIFO would hold the window
    }
    showDiagnostics(diagnostics);
    return assembled;
}

void ProgramFiles::reassemble() {
    if (lastSource.empty() || session.busy()) {
        return;
    }
    const bool reconnect = session.connected();
    const bool assembled = sourceChosen(lastSource, true);
    const wxString said = form.GetStatusBar()->GetStatusText(0);
    if (assembled && reconnect && !form.binPicker->GetPath().empty()) {
        window.connect();
        if (session.mode() == SessionMode::waitingStart) {
            session.activateStart();
        }
    }
    form.SetStatusText(said, 0);
}

void ProgramFiles::reopen(const wxString &source) {
    lastSource = source;
    sourceChosen(source, true);
}

void ProgramFiles::showDiagnostics(const wxString &diagnostics) {
    wxListCtrl *list = diagnosticsWindow->lineList;
    list->DeleteAllItems();
    for (wxString line : wxSplit(diagnostics, '\n', '\0')) {
        line.Trim();
        if (!line.empty()) {
            list->InsertItem(list->GetItemCount(), line);
        }
    }
    views.sourceView->markErrors(diagnosticLines(diagnostics.utf8_string()));
    if (list->GetItemCount() > 0 && !diagnosticsWindow->IsShown()) {
        if (!diagnosticsPlaced) {
            placeDiagnostics();
        }
        diagnosticsWindow->ShowWithoutActivating(); // the keys stay with the main window
    }
}

void ProgramFiles::placeDiagnostics() {
    // Beside the main window where the screen has room; otherwise in its bottom right corner,
    // over the empty ends of the source view's lines, clear of the menus and the marked line.
    diagnosticsPlaced = true;
    const auto rect = [](const wxRect &r) { return ScreenRect{r.x, r.y, r.width, r.height}; };
    const int display = wxDisplay::GetFromWindow(&form);
    const wxRect screen =
        wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    const wxRect main = form.GetScreenRect();
    const wxSize size = diagnosticsWindow->GetSize();
    const ScreenPoint beside = placeBeside(rect(main), size.x, size.y, rect(screen), {});
    wxPoint at(beside.x, beside.y);
    if (wxRect(at, size).Intersects(main)) {
        const wxRect source = views.sourceView->GetScreenRect();
        at = wxPoint(source.GetRight() - size.x, source.GetBottom() - size.y);
    }
    diagnosticsWindow->Move(at);
    // A window manager may place a window as it maps it: the place is given again after that.
    diagnosticsWindow->CallAfter([this, at] { diagnosticsWindow->Move(at); });
}

void ProgramFiles::goToDiagnostic(long item) {
    const int line = diagnosticLineOf(diagnosticsWindow->lineList->GetItemText(item).utf8_string());
    if (line > 0) {
        views.sourceView->goToLine(line);
        form.Raise();
    }
}
