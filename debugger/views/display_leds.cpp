/*
 * Paints two bytes as round LEDs, each group followed by its hexadecimal text. setBytes stores the
 * pair and requests a repaint; the paint handler then passes its context to draw, which reads the
 * stored pair. Best size, LED centres and text positions all derive from byteLeft and lineHeight,
 * so drawing and layout stay in step.
 */
#include "debugger/views/display_leds.h"

#include "present/byte_text.h"

#include <wx/dcbuffer.h>

#include <algorithm>

namespace {
constexpr int ledSize = 10;
constexpr int ledGap = 3;
constexpr int byteGap = 10;
constexpr int margin = 2;
// Seven gaps lie between eight LEDs: 8 * 10 + 7 * 3 = 101 pixels.
constexpr int ledsWidth = 8 * ledSize + 7 * ledGap;

// The LEDs of a board display: lit red, unlit a dark red that still shows where they are.
const wxColour litColour(255, 32, 32);
const wxColour unlitColour(72, 24, 24);
} // namespace

DisplayLeds::DisplayLeds(wxWindow *parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
    // wxAutoBufferedPaintDC requires this style; draw clears the whole background itself.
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
    // Measured from fixed wide letters, not the value shown, so the second byte keeps its place
    // when digits change.
    return GetTextExtent("$WW").GetWidth();
}

int DisplayLeds::lineHeight() const {
    return std::max(ledSize, GetCharHeight());
}

int DisplayLeds::byteLeft(int index) const {
    return margin + index * (ledsWidth + 2 * ledGap + hexWidth() + byteGap);
}

wxSize DisplayLeds::DoGetBestClientSize() const {
    return wxSize(byteLeft(1) + ledsWidth + 2 * ledGap + hexWidth() + margin,
                  2 * margin + lineHeight());
}

wxPoint DisplayLeds::ledCentre(int index, int bit) const {
    // For byte 0, bit 7 is centred at x = 2 + 0 + 5 = 7 and bit 0 at 2 + 7 * 13 + 5 = 98.
    return wxPoint(byteLeft(index) + (7 - bit) * (ledSize + ledGap) + ledSize / 2,
                   margin + lineHeight() / 2);
}

void DisplayLeds::draw(wxDC &dc) const {
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    dc.SetPen(*wxBLACK_PEN);
    for (int index = 0; index < 2; ++index) {
        for (int bit = 7; bit >= 0; --bit) {
            const wxPoint centre = ledCentre(index, bit);
            dc.SetBrush(wxBrush((shown[index] >> bit) & 1u ? litColour : unlitColour));
            dc.DrawEllipse(centre.x - ledSize / 2, centre.y - ledSize / 2, ledSize, ledSize);
        }
        const wxString text = "$" + formatHexByte(shown[index]);
        dc.DrawText(text, byteLeft(index) + ledsWidth + 2 * ledGap,
                    margin + (lineHeight() - dc.GetTextExtent(text).GetHeight()) / 2);
    }
}

void DisplayLeds::OnPaintLeds(wxPaintEvent &) {
    wxAutoBufferedPaintDC dc(this);
    draw(dc);
}
