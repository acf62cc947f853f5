// The views of the machine's state in the main window: registers and buses with their change
// marks, the flags, the signals and the micro-operation sentence, the data grid, the listing with
// its mark, the source, the display LEDs and the datapath picture. They observe the session and
// redraw from it; nothing is pushed into them.
#include "debugger/views/machine_views.h"

#include "debugger/app/window_text.h"
#include "debugger/views/display_leds.h"
#include "debugger/views/editor_bar.h"
#include "debugger/views/source_editor.h"
#include "debugger/views/whole_rows.h"
#include "present/byte_text.h"
#include "present/memory_text.h"
#include "present/micro_operation.h"
#include "present/source_map.h"
#include "present/status_flags.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include <fstream>
#include <iterator>

namespace {

const wxString listingUnknown = "Desconocido.";
constexpr std::size_t listingLineBuffer = 199; // one line of up to 198 characters

std::string fileContent(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts a horizontal row in the place of `existing` in the sizer that holds it (with the same
// proportion and `rowFlags`), and `existing` into the row as it was placed before: views added
// to the row then stand beside it, and the form's own cells stay where they are.
wxBoxSizer *wrapInRow(wxWindow *existing, int rowFlags) {
    wxSizer *holder = existing->GetContainingSizer();
    std::size_t index = 0;
    while (holder->GetItem(index)->GetWindow() != existing) {
        ++index;
    }
    const wxSizerItem *item = holder->GetItem(index);
    const int proportion = item->GetProportion(), flags = item->GetFlag();
    const int border = item->GetBorder();
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    holder->Replace(index, new wxSizerItem(row, proportion, rowFlags, 0, nullptr));
    row->Add(existing, 0, flags, border);
    return row;
}

} // namespace
void MachineViews::enableStateViews(bool enable) {
    for (wxCheckBox *check : form.signalChecks()) {
        check->Enable(enable);
    }
    paintSignalLabels();
    for (wxWindow *field : std::initializer_list<wxWindow *>{
             form.irText, form.pcText, form.marText, form.mdrText, form.srText, form.spText,
             form.acText, form.busCText, form.aluAText, form.aluBText, form.aluOutText, form.r0Text,
             form.r1Text, form.r2Text, form.r3Text, form.r4Text, form.r5Text, form.r6Text,
             form.r7Text}) {
        field->Enable(enable);
    }
    form.listingGrid->Enable(enable);
}

void MachineViews::showState(bool repaintWindow) {
    // One repaint per grid instead of one per cell.
    const wxGridUpdateLocker dataLock(form.dataGrid), listingLock(form.listingGrid);
    fillDataGrid();
    fillRegisterFields();
    const int row = session.markedRow() == BoardSession::noRow ? noRow : session.markedRow();
    if (row != highlightedRow) {
        markCurrentRow(row);
    }
    showControlSignals(repaintWindow);
    markChanges();
}

void MachineViews::fillRegisterFields() {
    // markedFields() lists them in the order they are written: R0 to R7, the buses, AC, PC, SP,
    // MDR, MAR, SR and IR last.
    const StateRecord &stateRecord = session.state().record;
    const auto fields = markedFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i].field->SetValue(valueFormats->fieldText(i, stateRecord));
    }
}

void MachineViews::showControlSignals(bool repaintWindow) {
    // Same order as the check boxes of the form.
    const SignalBit bits[] = {
        control_signal::Wreg, control_signal::Wmar, control_signal::IOmdr, control_signal::Wmdr,
        control_signal::Wir,  control_signal::inm,  control_signal::Ipc,   control_signal::Rpc,
        control_signal::Wpc,  control_signal::Ws,   control_signal::Wmem,  control_signal::Rmem,
        control_signal::Isp,  control_signal::Dsp,  control_signal::Csp,   control_signal::Rsp,
        control_signal::Wac,  control_signal::Rac,  control_signal::OP3,   control_signal::OP2,
        control_signal::OP1,  control_signal::OP0};
    const StateRecord &stateRecord = session.state().record;
    const auto checks = form.signalChecks();
    for (std::size_t i = 0; i < checks.size(); ++i) {
        checks[i]->SetValue(bits[i].in(stateRecord));
    }
    paintSignalLabels();
    const std::string sentence = decodeMicroOperation(stateRecord);
    if (!sentence.empty()) {
        log(wxString::Format(utf8("Micro-Operación actual: %s"), sentence));
    }
    form.microInstructionLabel->SetLabel(sentence);
    if (repaintWindow) {
        form.Refresh();
    }
}

void MachineViews::paintSignalLabels() {
    // A fixed colour would hide the theme's disabled look, so disabled boxes get it explicitly.
    const wxColour disabled = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    for (wxCheckBox *check : form.signalChecks()) {
        const wxColour &colour = !check->IsEnabled() ? disabled
                                 : check->GetValue() ? viewColours().signalOn
                                                     : viewColours().signalOff;
        if (check->GetForegroundColour() != colour) { // restyling is slow
            check->SetForegroundColour(colour);
        }
    }
}

void MachineViews::fillDataGrid() {
    const DataMemoryImage &dataImage = session.state().data;
    static const char *const deviceNames[] = {"SW", "BTN", "DISP", "DISP"};
    for (int r = 0; r < 256; ++r) {
        if (r >= 128 && r <= 131) {
            form.dataGrid->SetCellValue(r, 0, deviceNames[r - 128]);
            form.dataGrid->SetCellValue(r, 1, deviceNames[r - 128]);
            continue;
        }
        form.dataGrid->SetCellValue(r, 0, formatHexByte(dataImage[r]));
        form.dataGrid->SetCellValue(r, 1, wxString::Format("%i", dataImage[r]));
    }
}

void MachineViews::markCurrentRow(int row) {
    markingRow = true;
    const int previous = highlightedRow;
    highlightedRow = row;
    if (previous != noRow) {
        paintListingRow(previous);
    }
    if (row == noRow) {
        form.listingGrid->MakeCellVisible(0, 0);
        form.listingGrid->SetGridCursor(0, 0);
    } else {
        form.listingGrid->MakeCellVisible(row, 0);
        form.listingGrid->SetGridCursor(row, 0);
        paintListingRow(row);
    }
    form.listingGrid->ForceRefresh();
    sourceView->markAddress(row);
    markingRow = false;
}

MachineViews::MachineViews(interfaz &form, BoardSession &session,
                           std::function<void(const wxString &)> log)
    : form(form), session(session), log(std::move(log)) {
    this->session.addObserver(this);
    dataMarks = std::make_unique<DataGridMarks>(form.dataGrid, session.state().data);
    scrollByWholeRows(form.dataGrid);
    scrollByWholeRows(form.listingGrid);

    flagsText = new wxStaticText(form.srText->GetParent(), wxID_ANY, "----");
    flagsText->SetToolTip(utf8("Indicadores de SR: V desbordamiento, N negativo, Z cero, C "
                               "acarreo; '-' si está a 0"));
    wrapInRow(form.srText, 0)->Add(flagsText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);

    // The go-to field fills the grid's empty top left corner, so that the layout stays as it is.
    wxWindow *corner = form.dataGrid->GetGridCornerLabelWindow();
    goToText = new wxTextCtrl(corner, wxID_ANY, wxEmptyString, wxPoint(1, 1),
                              corner->GetClientSize() - wxSize(2, 2), wxTE_PROCESS_ENTER);
    goToText->SetHint("Ir a");
    goToText->SetToolTip(
        utf8("Ir a la dirección (hexadecimal, por ejemplo $80) o a una etiqueta: Intro"));
    goToText->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent &) { goToAddress(); });
    goToText->Bind(wxEVT_TEXT, [this](wxCommandEvent &event) {
        event.Skip();
        if (goToText->GetBackgroundColour() == viewColours().badInputBackground) {
            goToText->SetBackgroundColour(wxNullColour); // a new try, not yet judged
            goToText->SetForegroundColour(wxNullColour);
            goToText->Refresh();
        }
    });

    // The display at the right end of the micro-instruction's box, whose line leaves room.
    wxWindow *microBox = form.microInstructionLabel->GetParent();
    auto *micro = static_cast<wxBoxSizer *>(form.microInstructionLabel->GetContainingSizer());
    micro->SetOrientation(wxHORIZONTAL);
    micro->AddStretchSpacer();
    micro->Add(new wxStaticText(microBox, wxID_ANY, "DISP"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    displayLeds = new DisplayLeds(microBox);
    displayLeds->SetToolTip("$82 y $83");
    micro->Add(displayLeds, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);

    // The source takes a row of its own under the others: the window has no width to spare.
    auto *source = new wxStaticBoxSizer(wxVERTICAL, form.sourcePanel, utf8("Código fuente"));
    // Breakpoints as in the listing: a click in the margin of a line of code.
    sourceView = new SourceEditor(
        source->GetStaticBox(), currentRowColour,
        [this](int address) { return this->session.breakpoints().has(address); },
        [this](int address) { this->session.toggleBreakpoint(address); });
    sourceView->breakpointEnabled = [this](int address) {
        return this->session.breakpoints().find(address)->enabled;
    };
    source->Add(makeSourceHeader(source->GetStaticBox(), sourceView), 0,
                wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    source->Add(sourceView, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);
    editorBar = new EditorBar(source->GetStaticBox(), sourceView,
                              [this](const wxString &said) { this->form.SetStatusText(said, 0); });
    source->Add(editorBar, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    source->AddSpacer(5);
    form.sourcePanel->SetSizer(source);
    // Every field gets its font now, before the first layout, and the height a change mark's bold
    // font needs: a field that grew later would move the window's controls under a run.
    for (const MarkedField &f : markedFields()) {
        styleField(f.field, true, isGeneral(f));
        const int boldHeight = f.field->GetBestSize().y;
        styleField(f.field, false, isGeneral(f));
        wxSize least = f.field->GetMinSize();
        least.y = std::max(boldHeight, f.field->GetBestSize().y);
        f.field->SetMinSize(least);
    }
    fieldMarks.assign(markedFields().size(), false);
    std::vector<ValueFormats::Field> shown;
    for (const MarkedField &f : markedFields()) {
        shown.push_back({f.field, f.byte, f.count});
    }
    valueFormats = std::make_unique<ValueFormats>(shown, form.dataGrid, [this] {
        dataMarks->setValueFormat(valueFormats->memoryFormat());
        fillRegisterFields();
        this->form.formPanel->Layout(); // a field may have widened, or narrowed again
        this->form.formPanel->FitInside();
        // Windows repaints neither the moved fields nor the labels beside them by itself.
        this->form.formPanel->Refresh();
    });
    form.splitUnderForm();
}

std::array<MachineViews::MarkedField, 19> MachineViews::markedFields() const {
    return {{
        {form.r0Text, record_byte::R0, 1},      {form.r1Text, record_byte::R0 + 1, 1},
        {form.r2Text, record_byte::R0 + 2, 1},  {form.r3Text, record_byte::R0 + 3, 1},
        {form.r4Text, record_byte::R0 + 4, 1},  {form.r5Text, record_byte::R0 + 5, 1},
        {form.r6Text, record_byte::R0 + 6, 1},  {form.r7Text, record_byte::R0 + 7, 1},
        {form.aluAText, record_byte::ALU_A, 1}, {form.aluBText, record_byte::ALU_B, 1},
        {form.busCText, record_byte::BUS_C, 1}, {form.aluOutText, record_byte::ALU_OUT, 1},
        {form.acText, record_byte::AC, 1},      {form.pcText, record_byte::PC, 1},
        {form.spText, record_byte::SP, 1},      {form.mdrText, record_byte::MDR, 1},
        {form.marText, record_byte::MAR, 1},    {form.srText, record_byte::SR, 1},
        {form.irText, record_byte::IR_HIGH, 2},
    }};
}

void MachineViews::styleField(wxTextCtrl *field, bool changed, bool yellow) {
    wxFont font = field->GetFont();
    font.SetWeight(changed ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    field->SetFont(font);
    const ViewColours &colours = viewColours();
    if (yellow) {
        field->SetForegroundColour(changed ? colours.registerChangedText : colours.registerText);
    } else {
        field->SetForegroundColour(changed ? colours.changedText : wxNullColour);
    }
}

void MachineViews::paintListingRow(int row) {
    const ViewColours &colours = viewColours();
    const bool current = row == highlightedRow && row != noRow;
    form.listingGrid->SetCellBackgroundColour(row, 0, current ? currentRowColour : plainRowColour);
    form.listingGrid->SetCellTextColour(row, 0,
                                        current                         ? colours.currentRowText
                                        : unsigned(row) < listingLength ? colours.rowText
                                                                        : colours.dimmedText);
}

void MachineViews::markChanges() {
    const ChangeTracker &changes = session.changes();
    const StateRecord &stateRecord = session.state().record;
    const DataMemoryImage &dataImage = session.state().data;
    // Only a mark that comes or goes restyles its field: restyling is slow, and a running
    // program redraws the views many times a second.
    const auto fields = markedFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        bool changed = false;
        for (unsigned b = 0; b < fields[i].count; ++b) {
            changed = changed || changes.byteChanged(fields[i].byte + b);
        }
        if (fieldMarks[i] != changed) {
            fieldMarks[i] = changed;
            styleField(fields[i].field, changed, isGeneral(fields[i]));
        }
    }
    flagsText->SetLabel(flagLetters(stateRecord[record_byte::SR]));
    const bool flagsChanged = changes.byteChanged(record_byte::SR);
    if (flagsMarked != flagsChanged) {
        flagsMarked = flagsChanged;
        flagsText->SetForegroundColour(flagsChanged ? viewColours().changedText : wxNullColour);
    }
    displayLeds->setBytes(dataImage[display_low_address], dataImage[display_high_address]);
    dataMarks->show(changes, stateRecord[record_byte::SP], stateRecord[record_byte::MAR]);
}

void MachineViews::goToAddress() {
    std::optional<std::uint8_t> address = parseDataAddress(localText(goToText->GetValue()));
    const SourceSymbols::Label *label =
        address || !symbols ? nullptr : symbols().find(goToText->GetValue().utf8_string());
    const bool understood = address || label != nullptr;
    goToText->SetBackgroundColour(understood ? wxNullColour : viewColours().badInputBackground);
    goToText->SetForegroundColour(understood ? wxNullColour : viewColours().badInputText);
    goToText->Refresh();
    if (label != nullptr && label->onInstruction) {
        // A program address: its row of the listing, the cursor left where it is.
        const int row = static_cast<int>(label->value);
        form.listingGrid->MakeCellVisible(row, 0);
        form.listingGrid->SelectRow(row);
        return;
    }
    if (label != nullptr) {
        address = static_cast<std::uint8_t>(label->value); // an .EQU: a data cell
    }
    if (address) {
        dataMarks->goTo(*address);
        return;
    }
    goToText->SelectAll();
    form.SetStatusText(utf8("«Ir a»: ni dirección ni etiqueta; escriba de $00 a $FF (por ejemplo "
                            "$80) o una etiqueta del programa."),
                       0);
    wxBell();
}

void MachineViews::showSource(const wxString &source, const std::string &mapPath) {
    const std::optional<SourceMap> map = SourceMap::parse(fileContent(mapPath));
    if (!map) {
        log("Mapa de direcciones no válido: " + fromLocalText(mapPath));
        sourceView->clearSource();
        dimListingAfter(imageProgramLength(session.program()));
        return;
    }
    sourceView->showSource(fileContent(localText(source)), *map);
    dimListingAfter(map->programLength());
}

void MachineViews::showSourceText(const wxString &source) {
    sourceView->showSource(fileContent(localText(source)), SourceMap());
}

void MachineViews::dimListingAfter(unsigned programLength) {
    listingLength = programLength;
    for (int row = 0; row < 256; ++row) {
        paintListingRow(row);
    }
    form.listingGrid->ForceRefresh();
}

void MachineViews::labelRows(const wxColour &input, const wxColour &output) {
    for (int r = 0; r < 256; ++r) {
        const wxString label = "$" + formatHexByte(static_cast<std::int16_t>(r));
        form.dataGrid->SetRowLabelValue(r, label);
        if (r == 128 || r == 129 || r == 130 || r == 131) {
            const wxColour &colour = r < 130 ? input : output;
            const wxColour &text = r < 130 ? viewColours().ioInputText : viewColours().ioOutputText;
            for (int column : {0, 1}) {
                form.dataGrid->SetCellBackgroundColour(r, column, colour);
                form.dataGrid->SetCellTextColour(r, column, text);
            }
        }
        form.listingGrid->SetRowLabelValue(r, label);
    }
}

void MachineViews::blankListing() {
    for (int row = 0; row < 256; ++row) {
        setListingCell(row, " ");
    }
}

void MachineViews::setListingCell(int row, const wxString &text) {
    form.listingGrid->SetCellValue(row, 0, text);
}

void MachineViews::fillListing(const wxString &path) {
    log("Desensamblado :" + path);
    std::ifstream listing(localText(path));
    if (!listing.is_open()) {
        return;
    }
    int row = 0;
    std::string line;
    while (row < 256 && std::getline(listing, line)) {
        if (line.size() >= listingLineBuffer) {
            break; // an over-long line ends the listing
        }
        setListingCell(row++, wxString::FromUTF8(line));
    }
    for (; row < 256; ++row) {
        setListingCell(row, listingUnknown);
    }
    markCurrentRow(255);
}

void MachineViews::stateChanged() {
    // A run's redraws leave the window's own repaint out: the views that changed repaint
    // themselves, and a run redraws many times a second.
    showState(session.mode() != SessionMode::running);
}

void MachineViews::dataEdited(unsigned) {
    dataMarks->refreshToolTip(); // the cell under the pointer may be the one written
}

void MachineViews::breakpointsChanged() {
    form.listingGrid->GetGridRowLabelWindow()->Refresh();
    sourceView->showBreakpoints();
}
