// Eight LEDs showing one byte, bit 7 on the left: lit red for a 1, dark for a 0.
#pragma once

#include <wx/panel.h>

#include <cstdint>

class LedRow : public wxPanel {
  public:
    LedRow(wxWindow *parent, wxWindowID id = wxID_ANY);

    void setValue(std::uint8_t value);
    std::uint8_t value() const { return shown; }

  private:
    void OnPaintLeds(wxPaintEvent &event);

    std::uint8_t shown = 0;
};
