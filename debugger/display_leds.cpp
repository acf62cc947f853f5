/*
 * Shows two bytes as two rows of eight LEDs, the highest bit at the left, each row followed by its
 * value in hexadecimal. setBytes stores the pair and asks for a repaint only when it changed; the
 * paint handler then draws everything from the stored bytes. The best size and the drawing use the
 * same constants and row height, so a change of layout must be made in both.
 */
#include "display_leds.h"

#include "byte_text.h"

#include <wx/dcbuffer.h>

#include <algorithm>

namespace {
constexpr int ledSize = 10;
constexpr int ledGap = 3;
constexpr int rowGap = 4;
constexpr int margin = 2;
constexpr int ledsWidth = 8 * ledSize + 7 * ledGap;

// The LEDs of a board display: lit red, unlit a dark red that still shows where they are.
const wxColour litColour(255, 32, 32);
const wxColour unlitColour(72, 24, 24);
} // namespace

DisplayLeds::DisplayLeds(wxWindow *parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
    // wxAutoBufferedPaintDC needs this style. The background is then not erased beforehand, so
    // draw clears it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(GetBestSize());
    Bind(wxEVT_PAINT, &DisplayLeds::OnPaintLeds, this);
}

void DisplayLeds::setBytes(std::uint8_t first, std::uint8_t second) {
    if (shown[0] == first && shown[1] == second) {
        return;
    }
    shown = {first, second};
    Refresh(false);
}

int DisplayLeds::hexWidth() const {
    // W is a wide letter, which leaves room for the digits in a proportional font.
    return GetTextExtent("$WW").GetWidth();
}

int DisplayLeds::rowHeight() const {
    return std::max(ledSize, GetCharHeight());
}

wxSize DisplayLeds::DoGetBestClientSize() const {
    return wxSize(2 * margin + ledsWidth + 2 * ledGap + hexWidth(),
                  2 * margin + 2 * rowHeight() + rowGap);
}

wxPoint DisplayLeds::ledCentre(int row, int bit) const {
    const int top = margin + row * (rowHeight() + rowGap) + (rowHeight() - ledSize) / 2;
    // Bit 7 is centred at x = 2 + 0 + 5 = 7, bit 0 at 2 + 7 * 13 + 5 = 98.
    return wxPoint(margin + (7 - bit) * (ledSize + ledGap) + ledSize / 2, top + ledSize / 2);
}

void DisplayLeds::draw(wxDC &dc) const {
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    dc.SetPen(*wxBLACK_PEN);
    for (int row = 0; row < 2; ++row) {
        for (int bit = 7; bit >= 0; --bit) {
            const wxPoint centre = ledCentre(row, bit);
            dc.SetBrush(wxBrush((shown[row] >> bit) & 1u ? litColour : unlitColour));
            dc.DrawEllipse(centre.x - ledSize / 2, centre.y - ledSize / 2, ledSize, ledSize);
        }
        const wxString text = "$" + formatHexByte(shown[row]);
        const int top = margin + row * (rowHeight() + rowGap);
        dc.DrawText(text, margin + ledsWidth + 2 * ledGap,
                    top + (rowHeight() - dc.GetTextExtent(text).GetHeight()) / 2);
    }
}

void DisplayLeds::OnPaintLeds(wxPaintEvent &) {
    wxAutoBufferedPaintDC dc(this);
    draw(dc);
}
