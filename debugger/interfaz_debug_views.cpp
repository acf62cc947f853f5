// The views beyond the form's: what the last state read changed, the flags of SR, the display
// LEDs, going to an address of the data grid, and the assembled source beside the listing.
#include "interfaz_debug.h"

#include "display_leds.h"
#include "memory_text.h"
#include "source_map.h"
#include "source_view.h"
#include "status_flags.h"
#include "window_text.h"

#include <wx/sizer.h>
#include <wx/utils.h>

#include <fstream>
#include <iterator>

namespace {

const wxColour changedColour = DataGridMarks::changedColour;
const wxColour dimmedColour(150, 150, 150);

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, not
// an error, because its stream is at the end at once.
std::string fileContent(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts `added` right of `existing` in the cell of the sizer that holds `existing`, so that the
// form's own cells stay where they are.
void addBeside(wxWindow *existing, wxWindow *added, int addedFlags, int addedBorder) {
    wxSizer *holder = existing->GetContainingSizer();
    std::size_t index = 0;
    // The search has no end check: it relies on `existing` being a direct item of its containing
    // sizer.
    while (holder->GetItem(index)->GetWindow() != existing) {
        ++index;
    }
    const wxSizerItem *item = holder->GetItem(index);
    // Read these before Replace below, which deletes the item they come from.
    const int proportion = item->GetProportion(), flags = item->GetFlag();
    const int border = item->GetBorder();
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    // The row takes over only the proportion. The old flags and border go to the inner item, so
    // they count once, and Replace must come before Add because a window can belong to only one
    // sizer.
    holder->Replace(index, new wxSizerItem(row, proportion, 0, 0, nullptr));
    row->Add(existing, 0, flags, border);
    row->Add(added, 0, addedFlags, addedBorder);
}

} // namespace

// Creates the objects that markChanges, OnGoToAddress and showSource use without a null check, so
// it has to run before them.
void Interfaz_Debug::buildExtraViews() {
    dataMarks = std::make_unique<DataGridMarks>(dataGrid, dataImage);

    flagsText = new wxStaticText(srText->GetParent(), wxID_ANY, "----");
    flagsText->SetToolTip(utf8("Indicadores de SR: V desbordamiento, N negativo, Z cero, C "
                               "acarreo; '-' si está a 0"));
    addBeside(srText, flagsText, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);

    wxWindow *memoryBox = dataGrid->GetParent();
    auto *goTo = new wxBoxSizer(wxHORIZONTAL);
    goTo->Add(new wxStaticText(memoryBox, wxID_ANY, "Ir a:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT,
              5);
    goToText = new wxTextCtrl(memoryBox, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(50, -1),
                              wxTE_PROCESS_ENTER);
    goToText->SetHint("$80");
    goToText->SetToolTip(utf8("Dirección en hexadecimal; Intro lleva a su celda"));
    goToText->Bind(wxEVT_TEXT_ENTER, &Interfaz_Debug::OnGoToAddress, this);
    goTo->Add(goToText, 0, wxALL, 2);
    displayLeds = new DisplayLeds(memoryBox);
    displayLeds->SetToolTip("DISP: $82 y $83");
    goTo->Add(displayLeds, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    dataGrid->GetContainingSizer()->Add(goTo, 0, 0, 0);

    sourceView = new SourceView(listingGrid->GetParent(), currentRowColour, plainRowColour);
    addBeside(listingGrid, sourceView, wxALL, 5);
}

void Interfaz_Debug::markChanges() {
    // The tracker takes in the new record and image first; the byteChanged calls below and
    // dataMarks->show then ask it about this read.
    changes.update(stateRecord, dataImage);
    // Each field with the record bytes it shows.
    const struct {
        wxTextCtrl *field;
        unsigned byte, count;
    } fields[] = {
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
    };
    for (const auto &f : fields) {
        bool changed = false;
        for (unsigned i = 0; i < f.count; ++i) {
            // One changed byte marks the whole field: irText covers IR_HIGH and the byte after it,
            // so a change in either turns it bold.
            changed = changed || changes.byteChanged(f.byte + i);
        }
        wxFont font = f.field->GetFont();
        font.SetWeight(changed ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
        f.field->SetFont(font);
        // wxNullColour drops the colour set by an earlier mark, so an unchanged field returns to
        // the default.
        f.field->SetForegroundColour(changed ? changedColour : wxNullColour);
    }
    flagsText->SetLabel(flagLetters(stateRecord[record_byte::SR]));
    flagsText->SetForegroundColour(changes.byteChanged(record_byte::SR) ? changedColour
                                                                        : wxNullColour);
    displayLeds->setBytes(dataImage[0x82], dataImage[0x83]);
    dataMarks->show(changes, stateRecord[record_byte::SP], stateRecord[record_byte::MAR]);
}

void Interfaz_Debug::OnGoToAddress(wxCommandEvent &) {
    // Text that gives no address leaves the grid where it is and is selected, so that the next
    // typing replaces it.
    if (const auto address = parseDataAddress(localText(goToText->GetValue()))) {
        dataMarks->goTo(*address);
    } else {
        goToText->SelectAll();
        wxBell();
    }
}

void Interfaz_Debug::showSource(const wxString &source, const std::string &mapPath) {
    const std::optional<SourceMap> map = SourceMap::parse(fileContent(mapPath));
    std::ifstream in(localText(source), std::ios::binary);
    // Both files are needed. Failing either, the source view is emptied and the program's length
    // is taken from the code image instead of the map.
    if (!map || !in.is_open()) {
        logDebug("No se puede mostrar el fuente: " + source);
        sourceView->clearSource();
        dimListingAfter(imageProgramLength(codeImage));
        return;
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sourceView->showSource(splitLines(text), *map);
    dimListingAfter(map->programLength());
}

// Rows from programLength on turn grey: with 5, rows 0 to 4 get the default colour and 5 to 255
// the dimmed one. All 256 are set, so a longer program also undoes the dimming of a shorter one.
void Interfaz_Debug::dimListingAfter(unsigned programLength) {
    for (int row = 0; row < 256; ++row) {
        listingGrid->SetCellTextColour(
            row, 0,
            unsigned(row) < programLength ? listingGrid->GetDefaultCellTextColour() : dimmedColour);
    }
    listingGrid->ForceRefresh();
}
