// The views beyond the form's: what the last state read changed, the flags of SR, the display
// LEDs, going to an address of the data grid, and the assembled source beside the listing.
#include "interfaz_debug.h"

#include "breakpoint_labels.h"
#include "display_leds.h"
#include "memory_text.h"
#include "source_map.h"
#include "source_view.h"
#include "status_flags.h"
#include "window_text.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include <fstream>
#include <iterator>

namespace {

const wxColour dimmedColour(150, 150, 150);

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

void Interfaz_Debug::buildExtraViews() {
    dataMarks = std::make_unique<DataGridMarks>(dataGrid, session.state().data);

    flagsText = new wxStaticText(srText->GetParent(), wxID_ANY, "----");
    flagsText->SetToolTip(utf8("Indicadores de SR: V desbordamiento, N negativo, Z cero, C "
                               "acarreo; '-' si está a 0"));
    wrapInRow(srText, 0)->Add(flagsText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);

    // The go-to field fills the grid's empty top left corner, so that the layout stays as it is.
    wxWindow *corner = dataGrid->GetGridCornerLabelWindow();
    goToText = new wxTextCtrl(corner, wxID_ANY, wxEmptyString, wxPoint(1, 1),
                              corner->GetClientSize() - wxSize(2, 2), wxTE_PROCESS_ENTER);
    goToText->SetHint("Ir a");
    goToText->SetToolTip(utf8("Ir a la dirección (hexadecimal, por ejemplo $80): Intro"));
    goToText->Bind(wxEVT_TEXT_ENTER, &Interfaz_Debug::OnGoToAddress, this);

    // The display at the right end of the micro-instruction's box, whose line leaves room.
    wxWindow *microBox = microInstructionLabel->GetParent();
    auto *micro = static_cast<wxBoxSizer *>(microInstructionLabel->GetContainingSizer());
    micro->SetOrientation(wxHORIZONTAL);
    micro->AddStretchSpacer();
    micro->Add(new wxStaticText(microBox, wxID_ANY, "DISP"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    displayLeds = new DisplayLeds(microBox);
    displayLeds->SetToolTip("$82 y $83");
    micro->Add(displayLeds, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);

    // The source takes a row of its own under the others: the window has no width to spare.
    auto *source = new wxStaticBoxSizer(wxVERTICAL, this, utf8("Código fuente"));
    sourceView = new SourceView(source->GetStaticBox(), currentRowColour, plainRowColour);
    source->Add(sourceView, 1, wxEXPAND | wxALL, 5);
    GetSizer()->Add(source, 0, wxEXPAND, 0);
    // Breakpoints as in the listing: a double click on a line of code, a red row label.
    sourceView->GetTable()->SetAttrProvider(new BreakpointLabels([this](int row) {
        const int address = sourceView->addressAt(row);
        return address >= 0 && session.runControl().hasBreakpoint(address);
    }));
    const auto toggle = [this](wxGridEvent &event) {
        session.toggleBreakpoint(sourceView->addressAt(event.GetRow()));
    };
    sourceView->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, toggle);
    sourceView->Bind(wxEVT_GRID_LABEL_LEFT_DCLICK, toggle);
    // Every field gets its font now, before the first layout: a font set later changes the
    // fields' height, and the window would be laid out anew under a run.
    for (const MarkedField &f : markedFields()) {
        styleField(f.field, false);
    }
    fieldMarks.assign(markedFields().size(), false);
    InvalidateBestSize();
    Layout();
}

std::array<Interfaz_Debug::MarkedField, 19> Interfaz_Debug::markedFields() const {
    return {{
        {r0Text, record_byte::R0, 1},      {r1Text, record_byte::R0 + 1, 1},
        {r2Text, record_byte::R0 + 2, 1},  {r3Text, record_byte::R0 + 3, 1},
        {r4Text, record_byte::R0 + 4, 1},  {r5Text, record_byte::R0 + 5, 1},
        {r6Text, record_byte::R0 + 6, 1},  {r7Text, record_byte::R0 + 7, 1},
        {aluAText, record_byte::ALU_A, 1}, {aluBText, record_byte::ALU_B, 1},
        {busCText, record_byte::BUS_C, 1}, {aluOutText, record_byte::ALU_OUT, 1},
        {acText, record_byte::AC, 1},      {pcText, record_byte::PC, 1},
        {spText, record_byte::SP, 1},      {mdrText, record_byte::MDR, 1},
        {marText, record_byte::MAR, 1},    {srText, record_byte::SR, 1},
        {irText, record_byte::IR_HIGH, 2},
    }};
}

void Interfaz_Debug::styleField(wxTextCtrl *field, bool changed) {
    wxFont font = field->GetFont();
    font.SetWeight(changed ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    field->SetFont(font);
    field->SetForegroundColour(changed ? DataGridMarks::changedColour : wxNullColour);
}

void Interfaz_Debug::markChanges() {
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
            styleField(fields[i].field, changed);
        }
    }
    flagsText->SetLabel(flagLetters(stateRecord[record_byte::SR]));
    const bool flagsChanged = changes.byteChanged(record_byte::SR);
    if (flagsMarked != flagsChanged) {
        flagsMarked = flagsChanged;
        flagsText->SetForegroundColour(flagsChanged ? DataGridMarks::changedColour : wxNullColour);
    }
    displayLeds->setBytes(dataImage[display_low_address], dataImage[display_high_address]);
    dataMarks->show(changes, stateRecord[record_byte::SP], stateRecord[record_byte::MAR]);
}

void Interfaz_Debug::OnGoToAddress(wxCommandEvent &) {
    if (const auto address = parseDataAddress(localText(goToText->GetValue()))) {
        dataMarks->goTo(*address);
    } else {
        goToText->SelectAll();
        wxBell();
    }
}

void Interfaz_Debug::showSource(const wxString &source, const std::string &mapPath) {
    const std::optional<SourceMap> map = SourceMap::parse(fileContent(mapPath));
    if (!map) {
        logDebug("Mapa de direcciones no válido: " + fromLocalText(mapPath));
        sourceView->clearSource();
        dimListingAfter(imageProgramLength(session.program()));
        return;
    }
    sourceView->showSource(splitLines(fileContent(localText(source))), *map);
    dimListingAfter(map->programLength());
}

void Interfaz_Debug::dimListingAfter(unsigned programLength) {
    for (int row = 0; row < 256; ++row) {
        listingGrid->SetCellTextColour(
            row, 0,
            unsigned(row) < programLength ? listingGrid->GetDefaultCellTextColour() : dimmedColour);
    }
    listingGrid->ForceRefresh();
}
