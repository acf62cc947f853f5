/*
 * Runs a hidden strip that serves two modes, text search and going to a line, with one field and
 * one set of buttons. Opening either mode goes through open, which relabels the strip, shows it
 * and takes the focus; Enter and the buttons then act according to the current mode. Searching
 * keeps no position of its own: it starts from the editor's selection and selects what it finds,
 * so repeated calls walk through the matches. Failures colour the field and are explained through
 * the say callback.
 */
#include "debugger/views/editor_bar.h"

#include "debugger/app/window_text.h"
#include "debugger/views/source_editor.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

const wxColour notFoundColour(255, 200, 200);

} // namespace

EditorBar::EditorBar(wxWindow *parent, SourceEditor *editor,
                     std::function<void(const wxString &)> say)
    : wxPanel(parent, wxID_ANY), editor(editor), say(std::move(say)) {
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    label = new wxStaticText(this, wxID_ANY, "Buscar:");
    field = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(200, -1),
                           wxTE_PROCESS_ENTER);
    previous =
        new wxButton(this, wxID_ANY, "Anterior", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    next =
        new wxButton(this, wxID_ANY, "Siguiente", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    auto *shut =
        new wxButton(this, wxID_ANY, "Cerrar", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    shut->SetToolTip(utf8("Cerrar (Esc)"));
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(previous, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
    row->Add(next, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
    row->AddStretchSpacer();
    row->Add(shut, 0, wxALIGN_CENTER_VERTICAL);
    SetSizer(row);
    // The strip takes no room until open shows it and lays out its surroundings again.
    Hide();

    field->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent &) {
        if (mode == Mode::line) {
            // A rejected line keeps the strip open so that the number can be corrected.
            if (goToTyped()) {
                close();
            }
        } else {
            // Shift+Enter searches backwards.
            findNext(!wxGetKeyState(WXK_SHIFT));
        }
    });
    field->Bind(wxEVT_TEXT, [this](wxCommandEvent &event) {
        event.Skip();
        field->SetBackgroundColour(wxNullColour); // a new try, not yet judged
        field->Refresh();
    });
    field->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent &event) {
        // Esc is consumed here; every other key must be skipped or it would not reach the field.
        if (event.GetKeyCode() == WXK_ESCAPE) {
            close();
        } else {
            event.Skip();
        }
    });
    previous->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { findNext(false); });
    next->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        if (mode == Mode::line) {
            if (goToTyped()) {
                close();
            }
        } else {
            findNext(true);
        }
    });
    shut->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { close(); });
}

void EditorBar::openFind() {
    open(Mode::find);
    // The selection, when it is a word or so, is what the student wants to find.
    const wxString selected = editor->GetSelectedText();
    // A selection spanning lines is ignored, which leaves the previous search text in place.
    if (!selected.empty() && selected.Find('\n') == wxNOT_FOUND) {
        field->ChangeValue(selected);
    }
    field->SelectAll();
}

void EditorBar::openGoToLine() {
    open(Mode::line);
    // The editor counts lines from 0 and the field from 1: the caret on line index 11 shows 12.
    field->ChangeValue(wxString::Format("%d", editor->GetCurrentLine() + 1));
    field->SelectAll();
}

void EditorBar::open(Mode chosen) {
    // Text survives reopening in the same mode, but a line number must not become a search text,
    // or the reverse.
    if (mode != chosen) {
        field->ChangeValue(wxEmptyString);
    }
    mode = chosen;
    showMode();
    // ChangeValue sends no wxEVT_TEXT, so the handler that clears the failure colour does not run
    // for it.
    field->SetBackgroundColour(wxNullColour);
    if (!IsShown()) {
        Show();
        layOutAround();
    }
    field->SetFocus();
}

void EditorBar::layOutAround() {
    // The bar's parent is the source's box, whose sizer belongs to the panel around it: laying
    // out the parent would leave the bar where it was created, over the box's title.
    wxSizer *around = GetContainingSizer();
    // Falls back to the parent when no sizer holds the strip.
    wxWindow *owner = around != nullptr ? around->GetContainingWindow() : nullptr;
    (owner != nullptr ? owner : GetParent())->Layout();
}

void EditorBar::showMode() {
    const bool finding = mode == Mode::find;
    label->SetLabel(finding ? utf8("Buscar:") : utf8("Ir a la línea:"));
    previous->Show(finding);
    next->SetLabel(finding ? "Siguiente" : "Ir");
    // The new label widths and the hidden or shown button change the row inside the strip.
    Layout();
}

void EditorBar::close() {
    if (IsShown()) {
        Hide();
        layOutAround();
    }
    editor->SetFocus();
}

bool EditorBar::findNext(bool forwards) {
    const wxString wanted = field->GetValue();
    if (wanted.empty()) {
        return false;
    }
    const int length = editor->GetLength();
    const int from = forwards ? editor->GetSelectionEnd() : editor->GetSelectionStart();
    // Forwards to the end and then from the start; backwards to the start and then from the end.
    const int ranges[2][2] = {{from, forwards ? length : 0}, {forwards ? 0 : length, from}};
    editor->SetSearchFlags(0); // any case, as the assembler reads the text
    for (const auto &range : ranges) {
        editor->SetTargetStart(range[0]);
        editor->SetTargetEnd(range[1]);
        if (editor->SearchInTarget(wanted) >= 0) {
            const int begin = editor->GetTargetStart(), end = editor->GetTargetEnd();
            editor->SetSelection(begin, end);
            editor->EnsureCaretVisible();
            // Only the first range starts at from when a match is possible, so a plain hit clears
            // the status line and a wrapped one is announced.
            say(range[0] == from ? wxString() : utf8("Búsqueda desde el otro extremo."));
            return true;
        }
    }
    field->SetBackgroundColour(notFoundColour);
    field->Refresh();
    say(utf8("No se encuentra «") + wanted + utf8("»."));
    return false;
}

bool EditorBar::goToTyped() {
    long line = 0;
    const int lines = std::max(1, editor->sourceLines());
    // ToLong fails on empty text and on trailing characters such as "12a"; spaces around the
    // number are trimmed first.
    if (!field->GetValue().Trim().Trim(false).ToLong(&line) || line < 1 || line > lines) {
        field->SetBackgroundColour(notFoundColour);
        field->Refresh();
        say(wxString::Format(utf8("Línea no válida: escriba de 1 a %d."), lines));
        return false;
    }
    editor->goToLine(static_cast<int>(line));
    say(wxString());
    return true;
}
