// The built-in board's panel: its switches and buttons, its display and the rate of its free
// clock. While shown it lets the board's clock catch up with the time and shows the display.
// Closing it only hides it.
#pragma once

#include "debugger/views/display_leds.h"

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <array>

class shared_board;

class PanelPlaca : public wxFrame {
  public:
    PanelPlaca(wxWindow *parent, shared_board &board);
    ~PanelPlaca() override;

    // Runs the board's due clock edges and shows the display and the inputs as they are.
    void refresh();

    // For the tests: the controls as the user sees them.
    wxCheckBox *switchBox(int bit) const { return switches[bit]; }
    wxCheckBox *buttonBox(int bit) const { return buttons[bit]; }
    DisplayLeds *displayLeds() const { return display; }
    wxSpinCtrl *rateControl() const { return rate; }

  private:
    void inputsChanged();
    void rateChanged();
    void OnClosePanel(wxCloseEvent &event);

    shared_board &board;
    std::array<wxCheckBox *, 8> switches{};
    std::array<wxCheckBox *, 8> buttons{};
    wxStaticText *switchesHex = nullptr;
    wxStaticText *buttonsHex = nullptr;
    DisplayLeds *display = nullptr;
    wxSpinCtrl *rate = nullptr;
    wxTimer refreshTimer;
};

// Adds the menu "Placa" to the frame's menu bar (made when the frame has none); its entry
// opens the panel of `board`, built on first use as a child of the frame.
void addBoardMenu(wxFrame *frame, shared_board &board);
