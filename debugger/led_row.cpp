/*
 * Paints a byte as a row of LEDs: setValue stores it and asks for a repaint only on a change, and
 * the paint handler draws from the stored value.
 */
#include "led_row.h"

#include <wx/dcclient.h>

namespace {
constexpr int ledSize = 16;
constexpr int ledGap = 6;
} // namespace

LedRow::LedRow(wxWindow *parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(8 * (ledSize + ledGap), ledSize + 4)) {
    SetMinSize(GetSize());
    Bind(wxEVT_PAINT, &LedRow::OnPaintLeds, this);
}

void LedRow::setValue(std::uint8_t value) {
    if (value != shown) {
        shown = value;
        Refresh(false);
    }
}

void LedRow::OnPaintLeds(wxPaintEvent &) {
    wxPaintDC dc(this);
    dc.SetPen(wxPen(wxColour(60, 0, 0)));
    for (int bit = 7; bit >= 0; --bit) {
        const bool lit = (shown >> bit) & 1;
        dc.SetBrush(wxBrush(lit ? wxColour(255, 32, 32) : wxColour(90, 20, 20)));
        // Bit 7 starts at x = 3 and bit 0 at 7 * 22 + 3 = 157, within the panel's 176 pixels.
        const int x = (7 - bit) * (ledSize + ledGap) + ledGap / 2;
        dc.DrawEllipse(x, 2, ledSize, ledSize);
    }
}
