#include "debugger/windows/source_assembly.h"

#include "debugger/app/app_icon.h"
#include "debugger/app/dialogs.h"
#include "debugger/app/source_file.h"
#include "debugger/app/tool_messages.h"
#include "debugger/app/window_text.h"
#include "debugger/views/machine_views.h"
#include "debugger/views/source_editor.h"
#include "debugger/windows/program_images.h"
#include "debugger/windows/window_placement.h"
#include "filecheck/file_check.h"
#include "present/diagnostic_lines.h"

#include <wx/display.h>
#include <wx/filename.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

// kyrasm's address-to-line map, beside the other files shared with the tools.
const char *const sourceMapName = "KYRASM_mapa.txt";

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

// As many of the diagnostics as a message box holds on the screen.
wxString boxed(const wxString &diagnostics) {
    return wxString::FromUTF8(boxedDiagnostics(diagnostics.utf8_string()));
}

SourceSymbols symbolsOf(const text_assembly &assembly) {
    std::vector<SourceSymbols::Label> labels;
    for (const assembled_label &label : assembly.labels) {
        labels.push_back({label.name, label.value, label.on_instruction});
    }
    return SourceSymbols(std::move(labels), assembly.operand_labels, assembly.instruction_lines);
}

} // namespace

SourceAssembly::SourceAssembly(interfaz &form, BoardSession &session, MachineViews &views,
                               ProgramImages &images, wxListCtrl *logList,
                               FileWindowActions actions)
    : diagnosticsWindow(new consolaLog(&form, wxID_ANY, utf8("Diagnósticos del ensamblador"),
                                       wxDefaultPosition, wxSize(500, 235),
                                       wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL)),
      form(form), session(session), views(views), images(images), logList(logList),
      window(std::move(actions)) {
    diagnosticsWindow->SetIcon(applicationIcon());
    wxListCtrl *list = diagnosticsWindow->lineList;
    list->InsertColumn(0, utf8("Diagnóstico"), wxLIST_FORMAT_LEFT, 500);
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED,
               [this](wxListEvent &event) { goToDiagnostic(event.GetIndex()); });
}

// ---- assembling

void SourceAssembly::codeFileChanged(wxFileDirPickerEvent &event) {
    window.log("Se lanzo el evento Changed.");
    const bool code = event.GetId() == binPickerId || event.GetId() == asmPickerId;
    if (code && mayLeaveSource && !mayLeaveSource()) {
        form.asmPicker->SetPath(asmShown);
        form.binPicker->SetPath(binShown);
        return;
    }
    if (event.GetId() == binPickerId) {
        lastSource.clear();
        symbols = {}; // an image names nothing
        images.programImageChosen();
    } else if (event.GetId() == asmPickerId) {
        lastSource = event.GetPath();
        sourceChosen(event.GetPath(), openingByName ? Told::statusLine : Told::box);
    }
    notePickers();
}

void SourceAssembly::notePickers() {
    asmShown = form.asmPicker->GetPath();
    binShown = form.binPicker->GetPath();
}

void SourceAssembly::chooseSource() {
    if (session.busy()) {
        return;
    }
    const std::optional<wxString> path =
        askOpenPath(&form, wxString::FromUTF8(asmTitle), sourcesWildcard, images.currentFolder());
    if (path) {
        openFile(*path);
    }
}

void SourceAssembly::openFile(const wxString &path) {
    // As if chosen in the picker, so that everything a choice does happens.
    wxFilePickerCtrl *picker = path.Lower().EndsWith(".bin") ? form.binPicker : form.asmPicker;
    picker->SetPath(path);
    wxFileDirPickerEvent chosen(wxEVT_FILEPICKER_CHANGED, picker, picker->GetId(), path);
    openingByName = true;
    picker->GetEventHandler()->ProcessEvent(chosen);
    openingByName = false;
}

bool SourceAssembly::sourceChosen(const wxString &source, Told told) {
    const bool quiet = told == Told::quiet;
    const std::optional<WorkFiles> files = workFilesLogged(logList);
    if (!files) {
        // No tool runs where others could have planted the names it writes to.
        images.dropProgram();
        return false;
    }
    const std::string sourcePath = localText(source);
    images.programFrom(source);
    const std::string map = files->directory + sourceMapName;
    std::string reason; // why the assembler gave no diagnostics of its own
    bool assembled = false;
    std::uintmax_t size = 0;
    const SourceCheck check = checkSource(sourcePath, &size);
    if (check == SourceCheck::notAFile) {
        // Not handed to the assembler: a FIFO would hold it until some writer came.
        reason = "Can't open source file '" + sourcePath + "'";
    } else if (check == SourceCheck::tooLarge) {
        reason = sourceTooLargeText(size);
    } else {
        const int result =
            runToolBusy({"kyrasm", "--map", map, sourcePath, files->image}, files->errors);
        assembled = result == 0;
        reason = toolFailureReason("kyrasm", result);
        if (const std::string full = unwrittenImageReason(result, files->errors, files->directory);
            !full.empty()) {
            reason = full;
        }
    }
    if (!assembled) {
        if (!quiet) {
            symbols = {};
            form.asmPicker->SetPath(wxEmptyString);
            images.keepFolderOf(source); // the next Browse opens beside it
        }
    } else {
        form.binPicker->SetPath(fromLocalText(files->image));
        form.asmPicker->SetPath(source);
        const wxString image = form.binPicker->GetPath();
        if (!images.loadImageFile(ImageKind::program, image)) {
            form.binPicker->SetPath(wxEmptyString);
        } else {
            images.disassemble(image, *files);
            // The assembler in process, for the labels only: the image is kyrasm's.
            std::ifstream in(sourcePath, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            symbols = symbolsOf(assemble_text(text));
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

    const wxString generated = wxString::Format(utf8("Archivo binario GENERADO: %u palabras."),
                                                imageProgramLength(session.program()));
    if (quiet) {
        // Ctrl+R: the previous program, its views and the board stay when the source fails;
        // the diagnostics say why, at their lines.
        form.SetStatusText(assembled ? generated : wxString("Archivo binario NO generado."), 0);
    } else if (!assembled) {
        showMessage("Archivo binario NO generado.\n\n\n" + boxed(diagnostics));
        images.dropProgram();
    } else if (told == Told::statusLine) {
        // A success costs no key: the diagnostics, warnings among them, are in their window.
        form.SetStatusText(generated, 0);
    } else {
        showMessage("Archivo binario GENERADO.\n\n\n" + boxed(diagnostics));
    }
    if (!assembled && check == SourceCheck::fine) {
        views.showSourceText(source); // the lines in error stay in sight
    } else if (!assembled && !quiet) {
        // Nothing to read: a FIFO would hold the window, and so would a huge file.
        views.sourceView->clearSource();
    }
    showDiagnostics(diagnostics);
    return assembled;
}

bool SourceAssembly::reassemble() {
    if (lastSource.empty() || session.busy()) {
        return false;
    }
    const bool reconnect = session.connected();
    const bool assembled = sourceChosen(lastSource, Told::quiet);
    const wxString said = form.GetStatusBar()->GetStatusText(0);
    if (assembled) {
        images.reloadDataFile(); // the run starts over from the file's data as well
    }
    if (assembled && reconnect && !form.binPicker->GetPath().empty()) {
        window.connect();
        if (session.mode() == SessionMode::waitingStart) {
            session.activateStart();
        }
    }
    form.SetStatusText(said, 0);
    notePickers();
    return assembled;
}

void SourceAssembly::reopen(const wxString &source) {
    lastSource = source;
    sourceChosen(source, Told::quiet);
    notePickers();
}

void SourceAssembly::startUnnamed() {
    unnamedFolder = images.currentFolder();
    lastSource.clear();
    symbols = {};
    images.dropProgram();
    session.breakpoints().clearRows(); // the old program's
    form.asmPicker->SetPath(wxEmptyString);
    form.binPicker->SetPath(wxEmptyString);
    views.sourceView->showSource(std::string(), SourceMap());
    diagnosticsWindow->lineList->DeleteAllItems(); // they were another file's
    notePickers();
}

void SourceAssembly::nameSource(const wxString &path) {
    lastSource = path;
    form.asmPicker->SetPath(path);
    notePickers();
}

wxString SourceAssembly::sourceFolder() const {
    return lastSource.empty() ? unnamedFolder : wxFileName(lastSource).GetPath();
}

void SourceAssembly::showDiagnostics(const wxString &diagnostics) {
    wxListCtrl *list = diagnosticsWindow->lineList;
    list->DeleteAllItems();
    const std::string text = diagnostics.utf8_string();
    for (const std::string &line : listedDiagnostics(text)) {
        list->InsertItem(list->GetItemCount(), wxString::FromUTF8(line));
    }
    // The editor's own check of the text just assembled marks the lines; the cursor goes to the
    // first one in error, in sight.
    SourceEditor *editor = views.sourceView;
    editor->checkNow();
    if (editor->firstErrorLine() > 0) {
        editor->goToLine(editor->firstErrorLine());
    }
    if (list->GetItemCount() > 0 && !diagnosticsWindow->IsShown()) {
        if (!diagnosticsPlaced) {
            placeDiagnostics();
        }
        diagnosticsWindow->ShowWithoutActivating(); // the keys stay with the main window
    }
}

void SourceAssembly::placeDiagnostics() {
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

void SourceAssembly::goToDiagnostic(long item) {
    const int line = diagnosticLineOf(diagnosticsWindow->lineList->GetItemText(item).utf8_string());
    if (line > 0) {
        views.sourceView->goToLine(line);
        form.Raise();
    }
}
