/*
 * Lists the session's breakpoints and watched cells in one table and lets the user add, edit,
 * enable and remove them. Edits go to the session's breakpoint table, never straight into the
 * list; follow() then brings the list into line with that table. Rows are the breakpoints first
 * and the watches after them, an order that follow() and itemAt() must share. The chosen item is
 * remembered by kind and address rather than by row, so it survives rows moving. While follow()
 * writes to the list, the filling flag keeps the list's events from being taken for the user's.
 */
#include "debugger/windows/breakpoint_window.h"

#include "debugger/app/window_text.h"
#include "debugger/windows/compact_fields.h"
#include "debugger/windows/kept_window.h"
#include "present/byte_text.h"
#include "present/memory_text.h"
#include "session/board_session.h"
#include "session/expression.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

struct Column {
    const char *title; // UTF-8
    int width;
};

// The order is that of the texts follow() passes for each row; a column added here needs a text in
// both of its calls.
const Column columns[] = {{"Tipo", 135},     {"Dirección", 80},  {"Línea", 55},
                          {"Etiqueta", 100}, {"Condición", 170}, {"Veces", 60}};

// The two ways a cell is watched, in the order of the choice.
const RunRules::Access accesses[] = {RunRules::Access::written, RunRules::Access::changed};

wxStaticText *label(wxWindow *parent, const char *text) {
    return new wxStaticText(parent, wxID_ANY, utf8(text));
}

} // namespace

// The symbols come through a function, asked again at each use, because another program brings
// other labels and lines.
BreakpointWindow::BreakpointWindow(wxWindow *parent, BoardSession &session,
                                   std::function<const SourceSymbols &()> symbols)
    : wxFrame(parent, wxID_ANY, "Puntos de ruptura", wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      session(session), symbols(std::move(symbols)) {
    auto *panel = new wxPanel(this); // the tab order and the background of a dialog
    rows = new wxListCtrl(panel, wxID_ANY, wxDefaultPosition, wxSize(625, 200),
                          wxLC_REPORT | wxLC_SINGLE_SEL);
    // A row's check mark stands for its enabled state, in both directions: follow() sets it and
    // checked() stores it.
    rows->EnableCheckBoxes();
    for (const Column &column : columns) {
        rows->AppendColumn(utf8(column.title), wxLIST_FORMAT_LEFT, column.width);
    }
    // Without wxTE_PROCESS_ENTER the field would not send the Enter event that is bound to
    // applyTexts below.
    conditionText = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                   wxSize(190, -1), wxTE_PROCESS_ENTER);
    conditionText->SetToolTip(
        utf8("Se para solo si se cumple, por ejemplo R1 == 5 && M[$80] != 0"));
    hitsText = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(60, -1),
                              wxTE_PROCESS_ENTER);
    hitsText->SetToolTip(utf8("Veces que debe alcanzarse: 5 (desde la quinta), ==5 (solo la "
                              "quinta), >5 o %5 (cada quinta)"));
    apply = new wxButton(panel, wxID_ANY, "Aplicar");
    remove = new wxButton(panel, wxID_ANY, "Quitar");
    placeText = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(110, -1),
                               wxTE_PROCESS_ENTER);
    placeText->SetHint(utf8("$12 o etiqueta"));
    addBreakpoint = new wxButton(panel, wxID_ANY, "Poner punto");
    access = new wxChoice(panel, wxID_ANY);
    access->Append("al escribirse");
    access->Append("al cambiar");
    access->SetSelection(0);
    roomForArrow(*access);
    addWatch = new wxButton(panel, wxID_ANY, "Vigilar celda");
    removeAll = new wxButton(panel, wxID_ANY, "Quitar todos");
    message = new wxStaticText(panel, wxID_ANY, wxEmptyString);
    message->SetForegroundColour(wxColour(180, 0, 0));

    auto *edit = new wxBoxSizer(wxHORIZONTAL);
    edit->Add(label(panel, "Condición:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    edit->Add(conditionText, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    edit->Add(label(panel, "Veces:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    edit->Add(hitsText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    edit->Add(apply, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    edit->Add(remove, 0, wxALIGN_CENTER_VERTICAL);
    auto *add = new wxBoxSizer(wxHORIZONTAL);
    add->Add(placeText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    add->Add(addBreakpoint, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    add->Add(access, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    add->Add(addWatch, 0, wxALIGN_CENTER_VERTICAL);
    add->AddStretchSpacer();
    add->Add(removeAll, 0, wxALIGN_CENTER_VERTICAL);
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(rows, 1, wxEXPAND | wxALL, 5);
    sizer->Add(edit, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    sizer->Add(add, 0, wxEXPAND | wxALL, 5);
    sizer->Add(message, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    panel->SetSizer(sizer);
    auto *outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND);
    SetSizerAndFit(outer);

    // Selections that follow() makes itself are skipped: current is already right then, and
    // reloading the fields would wipe out what is being typed.
    rows->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent &event) {
        if (!filling) {
            current = itemAt(event.GetIndex());
            showSelected();
        }
    });
    rows->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent &) {
        if (!filling) {
            current.reset();
            showSelected();
        }
    });
    rows->Bind(wxEVT_LIST_ITEM_CHECKED, [this](wxListEvent &event) { checked(event, true); });
    rows->Bind(wxEVT_LIST_ITEM_UNCHECKED, [this](wxListEvent &event) { checked(event, false); });
    const auto applyHandler = [this](wxCommandEvent &) { applyTexts(); };
    apply->Bind(wxEVT_BUTTON, applyHandler);
    conditionText->Bind(wxEVT_TEXT_ENTER, applyHandler);
    hitsText->Bind(wxEVT_TEXT_ENTER, applyHandler);
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { removeSelected(); });
    addBreakpoint->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { place(false); });
    placeText->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent &) { place(false); });
    addWatch->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { place(true); });
    removeAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        refuse(wxString());
        // The plain name would mean the constructor's parameter, which the lambda does not
        // capture.
        this->session.breakpoints().clear();
    });
    // Registered only once all the controls exist, since follow() touches them. The call after it
    // shows what the table already holds.
    session.addObserver(this);
    follow();
    keepWhenClosed(*this); // opened again from "Ver"
}

wxString BreakpointWindow::refusal() const {
    return message->GetLabel();
}

void BreakpointWindow::programChanged() {
    // The source's labels and lines are the new program's only once its assembly is over.
    CallAfter([this] { follow(); });
}

// Can be called at any time, also when nothing changed: rows, texts, marks and selection are each
// compared first and written only where they differ.
void BreakpointWindow::follow() {
    const BreakpointTable &table = session.breakpoints();
    const SourceSymbols &names = symbols();
    const auto count = static_cast<long>(table.breakpoints().size() + table.watches().size());
    // Set before the first change to the list, because checking and selecting rows from code sends
    // the same events as the user's clicks.
    filling = true;
    // Only the number of rows matters here. If one item went and another came, the rows stay and
    // the loops below give them their new texts.
    if (rows->GetItemCount() != count) {
        rows->DeleteAllItems();
        for (long i = 0; i < count; ++i) {
            rows->InsertItem(i, wxEmptyString);
        }
    }
    // Writes one row, its texts going to the columns from left to right.
    const auto show = [this](long i, std::initializer_list<std::string> texts, bool enabled) {
        int column = 0;
        for (const std::string &text : texts) {
            const wxString shown = wxString::FromUTF8(text);
            if (rows->GetItemText(i, column) != shown) {
                rows->SetItem(i, column, shown);
            }
            ++column;
        }
        if (rows->IsItemChecked(i) != enabled) {
            rows->CheckItem(i, enabled);
        }
    };
    // Runs on through both loops: two breakpoints and three watches take rows 0 and 1, then 2 to
    // 4.
    long i = 0;
    for (const BreakpointTable::Breakpoint &b : table.breakpoints()) {
        const auto row = static_cast<unsigned>(b.row);
        const unsigned line = names.lineOf(row);
        show(i++,
             {"Instrucción", "$" + formatHexByte(static_cast<std::uint8_t>(row)),
              line == 0 ? std::string() : std::to_string(line), names.near(row), b.condition,
              b.hits},
             b.enabled);
    }
    // A watched cell is data, so its line column stays empty.
    for (const BreakpointTable::Watch &w : table.watches()) {
        show(i++,
             {w.access == RunRules::Access::written ? "Dato escrito" : "Dato cambia",
              "M[$" + formatHexByte(w.address) + "]", std::string(), names.cellName(w.address),
              w.condition, w.hits},
             w.enabled);
    }
    bool found = false;
    for (long at = 0; at < count; ++at) {
        const std::optional<Item> item = itemAt(at);
        // Kind and key must both match: a breakpoint at $12 and a watch on cell $12 are different
        // items with the same key.
        const bool same = current && item->watch == current->watch && item->key == current->key;
        found = found || same;
        if (same !=
            ((rows->GetItemState(at, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED) != 0)) {
            rows->SetItemState(at, same ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        }
        if (same) {
            rows->EnsureVisible(at);
        }
    }
    // Only an item that has gone empties the fields. For one still in the table they are left
    // alone, so a half-typed condition outlives a change made elsewhere.
    if (!found && current) {
        current.reset(); // removed, here or elsewhere
        conditionText->ChangeValue(wxEmptyString);
        hitsText->ChangeValue(wxEmptyString);
    }
    // Cleared only after the last write to the list; from here on its events are the user's again.
    filling = false;
    const bool chosen = selected().has_value();
    for (wxWindow *control :
         std::initializer_list<wxWindow *>{conditionText, hitsText, apply, remove}) {
        control->Enable(chosen);
    }
    removeAll->Enable(count > 0);
}

// The inverse of the order follow() lists in: with two breakpoints, row 1 is the second breakpoint
// and row 3 the second watch. A negative row, or one past the end, gives no item.
std::optional<BreakpointWindow::Item> BreakpointWindow::itemAt(long index) const {
    const BreakpointTable &table = session.breakpoints();
    const auto at = static_cast<std::size_t>(index);
    if (index < 0) {
        return std::nullopt;
    }
    if (at < table.breakpoints().size()) {
        return Item{false, table.breakpoints()[at].row};
    }
    // The subtraction cannot wrap, as the test above has already taken every smaller index.
    if (at - table.breakpoints().size() < table.watches().size()) {
        return Item{true, table.watches()[at - table.breakpoints().size()].address};
    }
    return std::nullopt;
}

// Loads the chosen item's texts into the edit fields, or empties and disables them when nothing is
// chosen.
void BreakpointWindow::showSelected() {
    const std::optional<Item> item = selected();
    const BreakpointTable &table = session.breakpoints();
    std::string condition, hits;
    if (item && !item->watch) {
        const BreakpointTable::Breakpoint *b = table.find(item->key);
        condition = b->condition;
        hits = b->hits;
    } else if (item) {
        for (const BreakpointTable::Watch &w : table.watches()) {
            if (w.address == item->key) {
                condition = w.condition;
                hits = w.hits;
                // The positions are those of the accesses table: 0 for written, 1 for changed.
                access->SetSelection(w.access == RunRules::Access::written ? 0 : 1);
            }
        }
    }
    // ChangeValue, unlike SetValue, sends no text event.
    conditionText->ChangeValue(wxString::FromUTF8(condition));
    hitsText->ChangeValue(wxString::FromUTF8(hits));
    for (wxWindow *control :
         std::initializer_list<wxWindow *>{conditionText, hitsText, apply, remove}) {
        control->Enable(item.has_value());
    }
    // An earlier refusal was about another item or text, so it goes.
    refuse(wxString());
}

void BreakpointWindow::applyTexts() {
    const std::optional<Item> item = selected();
    if (!item) {
        return;
    }
    const std::string condition = conditionText->GetValue().utf8_string();
    // Both texts are copied out before the table is touched, so nothing that a change to it sets
    // off in the window can alter them.
    const std::string hits = hitsText->GetValue().utf8_string();
    // Both are judged before either is taken: a refusal changes nothing.
    std::string why = conditionRefusal(condition);
    if (why.empty()) {
        why = hitsRefusal(hits);
    }
    if (!why.empty()) {
        refuse(wxString::FromUTF8(why));
        return;
    }
    refuse(wxString());
    BreakpointTable &table = session.breakpoints();
    if (!item->watch) {
        table.setCondition(item->key, condition);
        table.setHits(item->key, hits);
        return;
    }
    // Each watch is copied, so the edited one goes back with its address, access and enabled state
    // as they were. The loop ends right after, since watch() may change the list it walks.
    for (BreakpointTable::Watch w : table.watches()) {
        if (w.address == item->key) {
            w.condition = condition;
            w.hits = hits;
            table.watch(w);
            return;
        }
    }
}

// Tries an address first, then a label, then, for a cell only, an expression that names one, such
// as M[$80]. A text that reads as an address is therefore never looked up as a label.
std::optional<unsigned> BreakpointWindow::addressOf(const wxString &text, bool cell) const {
    if (const std::optional<std::uint8_t> address = parseDataAddress(localText(text))) {
        return *address;
    }
    const std::string typed = text.utf8_string();
    if (const SourceSymbols::Label *label = symbols().find(typed)) {
        return label->value;
    }
    // The parser's complaint is dropped, because place() gives its own message for whatever is not
    // accepted.
    std::string unused;
    // For a breakpoint the result is ignored, so M[$80] is refused as an instruction's address.
    if (const std::optional<Expression> e = Expression::parse(typed, unused); e && cell) {
        if (const std::optional<std::uint8_t> named = e->cell()) {
            return *named;
        }
    }
    return std::nullopt;
}

// Adds a watch on a cell when told to, otherwise a breakpoint on an instruction, and leaves it
// selected.
void BreakpointWindow::place(bool watch) {
    const std::optional<unsigned> address = addressOf(placeText->GetValue(), watch);
    if (!address) {
        refuse(utf8(watch ? "Celda no válida: escriba de $00 a $FF, M[$80] o una etiqueta."
                          : "Dirección no válida: escriba de $00 a $FF o una etiqueta."));
        // The refused text is selected, so that typing replaces it.
        placeText->SelectAll();
        return;
    }
    refuse(wxString());
    BreakpointTable &table = session.breakpoints();
    const Item item{watch, static_cast<int>(*address)};
    // Set before the table changes, so that any follow() from here on already selects the new row.
    current = item; // chosen, to be given a condition
    if (watch) {
        BreakpointTable::Watch cell;
        cell.address = static_cast<std::uint8_t>(*address);
        // Any selection other than 1, including none at all (-1), counts as written, which keeps
        // the index within the table.
        cell.access = accesses[access->GetSelection() == 1 ? 1 : 0];
        table.watch(cell);
    } else if (!table.has(item.key)) {
        // toggle() would take away a breakpoint that is already there, hence the test before it.
        table.toggle(item.key);
    }
    follow(); // also where nothing changed: it was there already
    // follow() selects the row with its events ignored, so the fields have to be loaded here.
    showSelected();
}

// Leaves current as it is; follow() drops it when it no longer finds the item in the table.
void BreakpointWindow::removeSelected() {
    const std::optional<Item> item = selected();
    if (!item) {
        return;
    }
    refuse(wxString());
    if (item->watch) {
        session.breakpoints().unwatch(static_cast<std::uint8_t>(item->key));
    } else {
        session.breakpoints().remove(item->key);
    }
}

void BreakpointWindow::checked(wxListEvent &event, bool on) {
    const std::optional<Item> item = itemAt(event.GetIndex());
    // During follow() the mark only repeats what the table says, so storing it would be a change
    // made in answer to a change.
    if (filling || !item) {
        return;
    }
    if (item->watch) {
        session.breakpoints().setWatchEnabled(static_cast<std::uint8_t>(item->key), on);
    } else {
        session.breakpoints().setEnabled(item->key, on);
    }
}

// An empty text clears the message in silence. The bell rings only when a different refusal
// appears, so the same mistake made twice in a row rings once.
void BreakpointWindow::refuse(const wxString &why) {
    if (message->GetLabel() != why) {
        message->SetLabel(why);
        if (!why.empty()) {
            wxBell();
        }
    }
}
