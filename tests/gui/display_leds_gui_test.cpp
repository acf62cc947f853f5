// The display LEDs: which LEDs light for which bytes.
#include "debugger/views/display_leds.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>

namespace {

// Whether the LED of `bit` of byte `index` is drawn lit (the lit LED is bright red).
bool litInPicture(const DisplayLeds &leds, const wxImage &picture, int index, int bit) {
    const wxPoint centre = leds.ledCentre(index, bit);
    return picture.GetRed(centre.x, centre.y) > 200 && picture.GetGreen(centre.x, centre.y) < 100;
}

wxImage pictureOf(const DisplayLeds &leds) {
    wxBitmap bitmap(leds.GetBestSize());
    {
        wxMemoryDC dc(bitmap);
        leds.draw(dc);
    }
    return bitmap.ConvertToImage();
}

TEST(DisplayLeds, EachLedShowsItsBitMostSignificantOnTheLeft) {
    wxFrame frame(nullptr, wxID_ANY, "leds");
    auto *leds = new DisplayLeds(&frame);
    const struct {
        std::uint8_t first, second;
    } cases[] = {{0x00, 0x00}, {0x80, 0x01}, {0x3C, 0xA5}, {0xFF, 0xFF}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.first) << " " << int(c.second));
        leds->setBytes(c.first, c.second);
        EXPECT_EQ(leds->bytes()[0], c.first);
        EXPECT_EQ(leds->bytes()[1], c.second);
        const wxImage picture = pictureOf(*leds);
        for (int bit = 0; bit < 8; ++bit) {
            EXPECT_EQ(litInPicture(*leds, picture, 0, bit), ((c.first >> bit) & 1) != 0) << bit;
            EXPECT_EQ(litInPicture(*leds, picture, 1, bit), ((c.second >> bit) & 1) != 0) << bit;
        }
    }
    // Bit 7 stands left of bit 0, the second byte right of the first, all inside the widget.
    EXPECT_LT(leds->ledCentre(0, 7).x, leds->ledCentre(0, 0).x);
    EXPECT_LT(leds->ledCentre(0, 0).x, leds->ledCentre(1, 7).x);
    EXPECT_GT(leds->GetBestSize().GetWidth(), leds->ledCentre(1, 0).x);
    EXPECT_GT(leds->GetBestSize().GetHeight(), leds->ledCentre(1, 0).y);
}

} // namespace
