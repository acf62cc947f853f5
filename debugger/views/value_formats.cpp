/*
 * Keeps one number format per field and one for the memory grid's tips, and lets the user change
 * them from context menus. A choice, or a set of keys restored from the settings, is stored, the
 * field is refitted where its width depends on it, and the redraw callback then runs so that the
 * new texts are shown. The vectors of fields, formats and made widths run in parallel: one index
 * means the same field in each.
 */
#include "debugger/views/value_formats.h"

#include "debugger/app/window_text.h"

#include <wx/dcclient.h>
#include <wx/menu.h>

#include <algorithm>

namespace {

// The menu's items: the formats first, in their table's order, then "all in hexadecimal".
constexpr int allHexItem = static_cast<int>(numberFormats.size());

// The caller must delete the menu. Ids are table positions plus one: with four formats, say, they
// take ids 1 to 4 and id 5 is left for the extra item.
wxMenu *formatMenu(NumberFormat chosen) {
    auto *menu = new wxMenu;
    for (std::size_t i = 0; i < numberFormats.size(); ++i) {
        menu->AppendRadioItem(static_cast<int>(i) + 1, utf8(numberFormats[i].menuLabel))
            ->Check(numberFormats[i].format == chosen);
    }
    return menu;
}

// The format of a menu item's id, from formatMenu.
NumberFormat formatOfItem(int id) {
    // Valid only for ids 1 to the table's size, so callers sort out wxID_NONE and the extra item
    // first.
    return numberFormats[static_cast<std::size_t>(id - 1)].format;
}

} // namespace

// The formats are counted from the member, not from the moved parameter; this works because the
// member is declared, and so initialised, first.
ValueFormats::ValueFormats(std::vector<Field> shown, wxGrid *memoryGrid,
                           std::function<void()> redraw)
    : fields(std::move(shown)), formats(fields.size(), NumberFormat::hex), grid(memoryGrid),
      changed(std::move(redraw)) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The floor for fitField: the minimum width if one was set, else the present width.
        madeWidths.push_back(fields[i].field->GetMinSize().x > 0 ? fields[i].field->GetMinSize().x
                                                                 : fields[i].field->GetSize().x);
        // The handlers hold this object's address, so it must not move or die while the controls
        // can send events.
        fields[i].field->Bind(wxEVT_CONTEXT_MENU, [this, i](wxContextMenuEvent &event) {
            offerFieldFormats(i, event.GetPosition());
        });
    }
    // The grid takes the right button for itself, and tells of it as a cell's right click.
    grid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [this](wxGridEvent &) { offerMemoryFormats(); });
}

wxString ValueFormats::fieldText(std::size_t index, const StateRecord &record) const {
    const Field &f = fields[index];
    unsigned value = 0;
    // High byte first: $12 then $34 gives $12 << 8 | $34 = $1234.
    for (unsigned b = 0; b < f.count; ++b) {
        value = value << 8 | record[f.byte + b];
    }
    return wxString::FromUTF8(formatNumber(value, f.count, formats[index]));
}

void ValueFormats::setFieldFormat(std::size_t index, NumberFormat format) {
    formats[index] = format;
    // The field is widened before the redraw writes the longer text into it.
    fitField(index);
    changed();
}

void ValueFormats::setMemoryFormat(NumberFormat format) {
    tipFormat = format;
    changed();
}

std::string ValueFormats::fieldKeys() const {
    std::string keys;
    for (const NumberFormat format : formats) {
        keys += numberFormatRow(format).key;
    }
    return keys;
}

void ValueFormats::restoreFieldKeys(const std::string &keys) {
    // Missing or unknown keys leave their fields as they are, and surplus keys are ignored.
    for (std::size_t i = 0; i < formats.size() && i < keys.size(); ++i) {
        if (const std::optional<NumberFormat> format = numberFormatOfKey(keys[i])) {
            formats[i] = *format;
            fitField(i);
        }
    }
    changed();
}

void ValueFormats::offerFieldFormats(std::size_t index, const wxPoint &where) {
    wxMenu *menu = formatMenu(formats[index]);
    menu->AppendSeparator();
    menu->Append(allHexItem + 1, utf8("Todos los registros en hexadecimal"));
    wxTextCtrl *field = fields[index].field;
    // The event gives screen coordinates, or wxDefaultPosition when it came from the keyboard;
    // that value must pass through unconverted.
    const int chosen = field->GetPopupMenuSelectionFromUser(
        *menu, where == wxDefaultPosition ? wxDefaultPosition : field->ScreenToClient(where));
    delete menu;
    if (chosen == allHexItem + 1) {
        // Not done through setFieldFormat, which would redraw once per field.
        for (std::size_t i = 0; i < formats.size(); ++i) {
            formats[i] = NumberFormat::hex;
            fitField(i);
        }
        changed();
    } else if (chosen != wxID_NONE) {
        setFieldFormat(index, formatOfItem(chosen));
    }
}

void ValueFormats::offerMemoryFormats() {
    wxMenu *menu = formatMenu(tipFormat);
    const int chosen =
        grid->GetGridWindow()->GetPopupMenuSelectionFromUser(*menu); // at the pointer
    delete menu;
    if (chosen != wxID_NONE) {
        setMemoryFormat(formatOfItem(chosen));
    }
}

void ValueFormats::fitField(std::size_t index) {
    wxTextCtrl *field = fields[index].field;
    wxClientDC dc(field);
    dc.SetFont(field->GetFont().Bold()); // a change mark's font is the wider
    const wxString widest = wxString::FromUTF8(widestNumber(fields[index].count, formats[index]));
    const int needed = field->GetSizeFromTextSize(dc.GetTextExtent(widest).x).x;
    // Hexadecimal keeps the width the field was made with, whatever the font.
    const int width = formats[index] == NumberFormat::hex ? madeWidths[index]
                                                          : std::max(madeWidths[index], needed);
    // The minimum size makes the next layout keep the width, and the size applies it now. Made 40
    // wide and needing 55, a field grows to 55, and returns to 40 in hexadecimal.
    if (field->GetMinSize().x != width) {
        field->SetMinSize(wxSize(width, field->GetMinSize().y));
        field->SetSize(wxSize(width, field->GetSize().y));
    }
}
