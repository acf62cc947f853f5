// The datapath picture window: a fixed picture of the data unit whose signal arrows and buses
// take the colours of the current state, with the values of the buses and registers written
// over it. It floats above the main window; closing it only hides it. Made smaller, it shows
// the picture scaled with its aspect kept, the values still in the font's own size.
#pragma once

#include "debugger/windows/window_placement.h"
#include "isa/state_record.h"
#include "present/datapath/datapath_regions.h"
#include "session/session_observer.h"

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <optional>
#include <vector>

class BoardSession;

class VentanaImagen : public wxFrame, private SessionObserver {
  public:
    VentanaImagen(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &pos,
                  const wxSize &size, long style);
    ~VentanaImagen() override;

    // From now on every state `session` reads is shown, whether the window is or not.
    void follow(BoardSession &session);

    // Sets every region's colour and the values from the record; does not repaint.
    void showSignals(const StateRecord &record);
    // Rebuilds the shown picture from the regions and the values, and asks for a repaint.
    void recolour();
    // Shows the window; the first time beside `mainWindow` (screen coordinates), clear of the
    // `keepVisible` parts of it where the screen has room for the picture at 70% or more.
    void showBeside(const wxRect &mainWindow, const std::vector<wxRect> &keepVisible);
    // Whether the first showing has placed it.
    bool placed() const { return placedBeside.has_value(); }
    // The picture at 1:1 with its values.
    const wxImage &shownPicture() const { return shownImage; }
    // Where the picture is drawn in the client area, and at what scale of the stored picture in
    // the toolkit's units.
    wxRect pictureArea() const;
    double pictureScale() const;
    // What the last paint drew, in the screen's own pixels.
    const wxBitmap &lastDrawn() const { return drawn; }

  private:
    struct Surroundings {
        wxRect mainWindow;
        std::vector<wxRect> keepVisible;
    };

    // The picture's size at 1:1 in the toolkit's units.
    wxSize logicalPicture() const;
    PictureFit fitClient(const wxSize &client) const;
    // Grows the client area to the whole picture, never shrinks it.
    void showWholePicture();
    // Sets the sizes that depend on the frame: the smallest, and the first one.
    void fitFrame();
    void place(const Surroundings &around);
    // The picture as drawn in `area`, rebuilt only after a change of state or size.
    const wxBitmap &drawnPicture(const wxRect &area, double scale);
    void OnPaintDatapath(wxPaintEvent &event);
    void OnCloseDatapath(wxCloseEvent &event);
    void stateChanged() override;

    wxImage sourceImage;
    wxImage shownImage;
    wxBitmap drawn;
    wxSize drawnSize; // the area it was drawn for, in the toolkit's units
    bool drawnCurrent = false;
    DatapathRegions regions;
    RegionIndex regionPixels;
    // No values are written before the first state read.
    std::optional<StateRecord> values;
    std::optional<Surroundings> placedBeside;
    wxSize fittedFrame;
    bool framed = false;
    const BoardSession *followed = nullptr;
};
