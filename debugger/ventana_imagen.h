// The datapath picture window: a fixed picture of the data unit whose signal arrows and buses
// take the colours of the current state. Closing it only hides it.
#pragma once

#include "datapath_regions.h"
#include "state_record.h"

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/image.h>

class VentanaImagen : public wxFrame {
  public:
    VentanaImagen(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &pos,
                  const wxSize &size, long style);
    ~VentanaImagen() override;

    // Sets every region's colour from the record; does not repaint.
    void showSignals(const StateRecord &record);
    // Rebuilds the shown picture from the regions and asks for a repaint.
    void recolour();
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
};
