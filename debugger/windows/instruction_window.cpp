/*
 * Fills a list from mnemonic_table once, in the constructor, and shows the full text of one row in
 * a read-only field below it. Selecting a row sends its index to showRow, which reads the same
 * table, strips the Markdown marks and replaces the field's text. The two meet only in that index:
 * row i is table entry i, so the list must stay unsorted.
 */
#include "debugger/windows/instruction_window.h"

#include "debugger/app/window_text.h"
#include "debugger/windows/kept_window.h"
#include "present/instruction_help.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <string>

namespace {

struct Column {
    const char *title; // UTF-8
    int width;
};

// In the order of the column numbers the constructor fills: InsertItem sets 0, the SetItem calls 1
// to 3.
const Column columns[] = {
    {"Instrucción", 120}, {"Codificación", 150}, {"Ciclos", 130}, {"Efecto", 540}};

// The hover's text without its Markdown marks: the window shows plain text.
std::string plain(const std::string &markdown) {
    std::string text;
    for (const char c : markdown) {
        if (c != '*' && c != '`') {
            text += c;
        }
    }
    return text;
}

} // namespace

InstructionWindow::InstructionWindow(wxWindow *parent)
    : wxFrame(parent, wxID_ANY, "Juego de instrucciones", wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      rows(new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(960, 320),
                          wxLC_REPORT | wxLC_SINGLE_SEL)),
      detail(new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(960, 170),
                            wxTE_MULTILINE | wxTE_READONLY)) {
    for (const Column &column : columns) {
        rows->AppendColumn(utf8(column.title), wxLIST_FORMAT_LEFT, column.width);
    }
    for (unsigned i = 0; i < mnemonic_count; ++i) {
        const mnemonic_info &m = mnemonic_table[i];
        const long row = rows->InsertItem(i, wxString::FromUTF8(source_form(m)));
        rows->SetItem(row, 1, encoding_pattern(m));
        rows->SetItem(row, 2, wxString::FromUTF8(cycle_text(m)));
        rows->SetItem(row, 3, wxString::FromUTF8(m.effect));
    }
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(rows, 3, wxEXPAND | wxALL, 5);
    sizer->Add(detail, 2, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    SetSizerAndFit(sizer);
    rows->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent &event) { showRow(event.GetIndex()); });
    // Nothing is selected yet, so the first row's text is put in by hand.
    showRow(0);
    keepWhenClosed(*this); // opened again from "Ayuda"
}

void InstructionWindow::showRow(long row) {
    // An index outside the table, such as -1 for no row, leaves the text as it was.
    if (row < 0 || row >= static_cast<long>(mnemonic_count)) {
        return;
    }
    detail->SetValue(wxString::FromUTF8(plain(mnemonic_hover(mnemonic_table[row]))));
}
