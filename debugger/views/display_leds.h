// The board's two display bytes ($82 and $83) side by side, each as eight LEDs, bit 7 on the
// left, followed by its value in hexadecimal. One line high, so that it fits beside a text.
#pragma once

#include <wx/dc.h>
#include <wx/panel.h>

#include <array>
#include <cstdint>

class DisplayLeds : public wxPanel {
  public:
    explicit DisplayLeds(wxWindow *parent, wxWindowID id = wxID_ANY);

    // Repaints only when a value changed.
    void setBytes(std::uint8_t first, std::uint8_t second);
    const std::array<std::uint8_t, 2> &bytes() const { return shown; }
    // Draws the LEDs and values into any device context: the screen, a picture, a test.
    void draw(wxDC &dc) const;
    // Centre of the LED of `bit` (7 leftmost) of byte `index` (0: $82), in client pixels.
    wxPoint ledCentre(int index, int bit) const;

  protected:
    wxSize DoGetBestClientSize() const override;

  private:
    void OnPaintLeds(wxPaintEvent &event);
    int hexWidth() const;
    int lineHeight() const;
    int byteLeft(int index) const;

    std::array<std::uint8_t, 2> shown{};
};
