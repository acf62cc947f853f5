// The datapath picture window: a fixed picture of the data unit whose signal arrows and buses
// take the colours of the current state, with the values of the buses and registers written
// over it. It floats above the main window; closing it only hides it.
#pragma once

#include "datapath_regions.h"
#include "state_record.h"

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <optional>

class VentanaImagen : public wxFrame {
  public:
    VentanaImagen(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &pos,
                  const wxSize &size, long style);
    ~VentanaImagen() override;

    // Sets every region's colour and the values from the record; does not repaint.
    void showSignals(const StateRecord &record);
    // Rebuilds the shown picture from the regions and the values, and asks for a repaint.
    void recolour();
    // Shows the window; the first time beside `mainWindow` (screen coordinates), covering as
    // little as the screen allows of `keepVisible`.
    void showBeside(const wxRect &mainWindow, const wxRect &keepVisible);
    const wxImage &shownPicture() const { return shownImage; }

  private:
    // Grows the client area to the whole picture, never shrinks it.
    void showWholePicture();
    void OnPaintDatapath(wxPaintEvent &event);
    void OnCloseDatapath(wxCloseEvent &event);

    wxImage sourceImage;
    wxImage shownImage;
    wxBitmap shownBitmap;
    DatapathRegions regions;
    RegionIndex regionPixels;
    // No values are written before the first state read.
    std::optional<StateRecord> values;
    bool placed = false;
};
