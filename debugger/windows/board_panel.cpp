/*
 * Shows the simulated board in a window and passes the user's input back to it. Each access to the
 * board goes through the shared board's with(), and what the window needs is copied out before any
 * control is touched. A changed box sends both input bytes and refreshes at once; otherwise a
 * timer refreshes, and runs the board's due clock edges, while the window is shown. The menu entry
 * builds the panel on first use and shows the same one afterwards.
 */
#include "debugger/windows/board_panel.h"

#include "board/shared_board.h"
#include "debugger/app/app_icon.h"
#include "debugger/app/window_text.h"
#include "debugger/windows/kept_window.h"
#include "debugger/windows/run_bar.h"
#include "debugger/windows/window_placement.h"
#include "present/byte_text.h"

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace {

// Twenty refreshes a second while the panel is shown.
constexpr int refreshPeriodMs = 50;
constexpr int largestRate = 100000000; // as kyrsim --hz

using clock_type = free_clock::clock_type;

wxString hexText(std::uint8_t value) {
    return "$" + formatHexByte(value);
}

// Eight check boxes, bit 7 on the left, and the byte they make in hexadecimal.
wxSizer *bitRow(wxWindow *parent, const wxString &title, std::array<wxCheckBox *, 8> &boxes,
                wxStaticText *&hex) {
    auto *box = new wxStaticBoxSizer(wxHORIZONTAL, parent, title);
    for (int bit = 7; bit >= 0; --bit) {
        // Built from bit 7 down but stored by bit number, so that the index, the label and the
        // shift in bitsOf agree.
        boxes[bit] = new wxCheckBox(box->GetStaticBox(), wxID_ANY, wxString::Format("%d", bit));
        box->Add(boxes[bit], 0, wxALL, 3);
    }
    // A placeholder until the constructor's own refresh writes the board's value.
    hex = new wxStaticText(box->GetStaticBox(), wxID_ANY, "$00");
    box->Add(hex, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    return box;
}

// Reads the boxes back into a byte: with only 7 and 0 checked, $80 | $01 = $81.
std::uint8_t bitsOf(const std::array<wxCheckBox *, 8> &boxes) {
    unsigned value = 0;
    for (int bit = 0; bit < 8; ++bit) {
        value |= boxes[bit]->GetValue() ? 1u << bit : 0u;
    }
    return static_cast<std::uint8_t>(value);
}

} // namespace

// The board is kept by reference and must outlive the panel. The controls are built first, then
// given the board's values, and only then bound to their handlers.
PanelPlaca::PanelPlaca(wxWindow *parent, shared_board &board)
    : wxFrame(parent, wxID_ANY, utf8("Placa integrada (puerto sim)"), wxDefaultPosition,
              wxDefaultSize, wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL),
      board(board), refreshTimer(this) {
    SetIcon(applicationIcon());
    auto *content = new wxPanel(this);
    auto *column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(content, wxID_ANY,
                                 utf8("La placa integrada responde en el puerto serie «sim».")),
                0, wxALL, 5);
    column->Add(bitRow(content, "Interruptores ($80)", switches, switchesHex), 0, wxALL | wxEXPAND,
                5);
    column->Add(bitRow(content, "Pulsadores ($81)", buttons, buttonsHex), 0, wxALL | wxEXPAND, 5);

    auto *displayBox = new wxStaticBoxSizer(wxHORIZONTAL, content, "Display ($82, $83)");
    display = new DisplayLeds(displayBox->GetStaticBox());
    displayBox->Add(display, 0, wxALL, 5);
    column->Add(displayBox, 0, wxALL | wxEXPAND, 5);

    auto *clockRow = new wxBoxSizer(wxHORIZONTAL);
    clockRow->Add(new wxStaticText(content, wxID_ANY, "Reloj libre (Hz):"), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 3);
    rate = new wxSpinCtrl(content, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                          0, largestRate,
                          static_cast<int>(board.with([](simulated_board &b) { return b.hz(); })));
    clockRow->Add(rate, 0, wxALL, 3);
    clockRow->Add(new wxStaticText(content, wxID_ANY, utf8("(0 = lo más rápido posible)")), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 3);
    column->Add(clockRow, 0, wxALL, 5);

    content->SetSizer(column);
    auto *frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(content, 1, wxEXPAND);
    SetSizerAndFit(frameSizer);

    // The board may already have inputs set, so the boxes start from them: switches at $05 check
    // boxes 0 and 2. SetValue sends no check box event, so this does not write back to the board.
    const auto [switchBits, buttonBits] = board.with(
        [](simulated_board &b) { return std::make_pair(b.state().switches, b.state().buttons); });
    for (int bit = 0; bit < 8; ++bit) {
        switches[bit]->SetValue((switchBits >> bit) & 1);
        buttons[bit]->SetValue((buttonBits >> bit) & 1);
        switches[bit]->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent &) { inputsChanged(); });
        buttons[bit]->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent &) { inputsChanged(); });
    }
    // Only a committed value (arrows, Enter, leaving the field): a half-typed number such as
    // an empty field would run the clock as fast as possible for a moment.
    rate->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent &) { rateChanged(); });
    // The panel owns the timer, so its ticks arrive here, told apart by the timer's id.
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent &) { refresh(); }, refreshTimer.GetId());
    // Refreshing before the timer starts avoids showing old values for the first period. Once
    // hidden, the panel stops polling the board.
    Bind(wxEVT_SHOW, [this](wxShowEvent &event) {
        if (event.IsShown()) {
            refresh();
            refreshTimer.Start(refreshPeriodMs);
        } else {
            refreshTimer.Stop();
        }
        // Lets the toolkit's own handling of the event go on.
        event.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, &PanelPlaca::OnClosePanel, this);
    refresh();
}

PanelPlaca::~PanelPlaca() {
    refreshTimer.Stop();
}

void PanelPlaca::refresh() {
    // A copy, taken at once: a run may be stepping the board meanwhile.
    const processor state = board.with([](simulated_board &b) {
        // The due edges run before the copy is taken, so the display shows their effect.
        b.catchUp(clock_type::now());
        return b.state();
    });
    // The display's two bytes are read from the board's data memory, at its output addresses.
    display->setBytes(state.data[display_low_address], state.data[display_high_address]);
    switchesHex->SetLabel(hexText(state.switches));
    buttonsHex->SetLabel(hexText(state.buttons));
}

void PanelPlaca::inputsChanged() {
    const std::uint8_t switchBits = bitsOf(switches), buttonBits = bitsOf(buttons);
    // Both bytes go in one call, whichever box changed, since one handler serves all sixteen
    // boxes.
    board.with([&](simulated_board &b) {
        b.setSwitches(switchBits);
        b.setButtons(buttonBits);
    });
    // Shows the new bytes now rather than at the next tick.
    refresh();
}

void PanelPlaca::rateChanged() {
    const int value = rate->GetValue();
    // Guards the conversions below: -1 as unsigned would be a huge rate.
    if (value < 0) {
        return;
    }
    board.with([&](simulated_board &b) {
        // Committing the same number again, as on leaving the field, does not disturb the clock.
        if (static_cast<unsigned>(value) != b.hz()) {
            // The edges earned at the old rate run first.
            b.catchUp(clock_type::now());
            b.setHz(static_cast<unsigned>(value), clock_type::now());
        }
    });
}

void PanelPlaca::OnClosePanel(wxCloseEvent &event) {
    hideInsteadOfClosing(*this, event);
}

// The handler keeps a reference to the board, which must therefore live as long as the frame can
// send menu events.
void addBoardMenu(wxFrame *frame, shared_board &board) {
    wxMenuBar *bar = frame->GetMenuBar();
    if (bar == nullptr) {
        bar = new wxMenuBar;
        frame->SetMenuBar(bar);
    }
    auto *menu = new wxMenu;
    const wxMenuItem *item = menu->Append(wxID_ANY, utf8("Panel de la placa integrada…"),
                                          utf8("Interruptores, pulsadores, display y reloj de "
                                               "la placa del puerto «sim»"));
    // Alt+P; "Ayuda" stays the last menu.
    const int help = bar->FindMenu("Ayuda");
    // FindMenu ignores the & of a title. With "Ayuda" at position 3, the new menu takes 3 and
    // "Ayuda" moves to 4.
    if (help == wxNOT_FOUND) {
        bar->Append(menu, "&Placa");
    } else {
        bar->Insert(static_cast<std::size_t>(help), menu, "&Placa");
    }
    // Copied into the handler, which is mutable so that its own copy can remember the panel
    // between choices. That pointer stays good because closing the panel only hides it.
    PanelPlaca *panel = nullptr;
    frame->Bind(
        wxEVT_MENU,
        [frame, &board, panel](wxCommandEvent &) mutable {
            if (panel == nullptr) {
                // As a child of the frame it is destroyed with it, so nothing here deletes it.
                panel = new PanelPlaca(frame, board);
                shareShortcuts(panel, frame);
                // Done only when the panel is built, so a place the user later moves it to is
                // kept.
                placeClearOfBars(*frame, *panel);
            }
            panel->Show();
            // Show does nothing for a panel already shown; Raise brings it out from behind other
            // windows.
            panel->Raise();
        },
        item->GetId());
}
