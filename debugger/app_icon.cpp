#include "app_icon.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

wxIcon applicationIcon() {
    constexpr int width = 272, height = 259;
    wxBitmap picture(width, height, 24);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(wxBrush(wxColour(240, 244, 250)));
        dc.Clear();
        // Pins: eight on each side.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(196, 160, 64)));
        for (int i = 0; i < 8; ++i) {
            const int across = 46 + i * 24;
            dc.DrawRectangle(across, 14, 12, 34);
            dc.DrawRectangle(across, height - 48, 12, 34);
            dc.DrawRectangle(16, across - 6, 34, 12);
            dc.DrawRectangle(width - 50, across - 6, 34, 12);
        }
        // Body, notch and the name.
        dc.SetBrush(wxBrush(wxColour(40, 48, 64)));
        dc.DrawRoundedRectangle(46, 44, width - 92, height - 88, 10);
        dc.SetBrush(wxBrush(wxColour(70, 80, 100)));
        dc.DrawCircle(70, 68, 9);
        dc.SetTextForeground(wxColour(120, 220, 255));
        dc.SetFont(wxFont(wxFontInfo(44).Bold().Family(wxFONTFAMILY_SWISS)));
        const wxSize text = dc.GetTextExtent("KYR");
        dc.DrawText("KYR", (width - text.x) / 2, (height - text.y) / 2);
    }
    wxIcon icon;
    icon.CopyFromBitmap(picture);
    return icon;
}
