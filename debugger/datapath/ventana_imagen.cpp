#include "ventana_imagen.h"

#include "datapath_picture.h"
#include "datapath_values.h"
#include "window_placement.h"

#include <wx/dcclient.h>
#include <wx/display.h>

namespace {
ScreenRect screenRect(const wxRect &r) {
    return {r.x, r.y, r.width, r.height};
}
} // namespace

VentanaImagen::VentanaImagen(wxWindow *parent, wxWindowID id, const wxString &title,
                             const wxPoint &pos, const wxSize &size, long style)
    // Floating keeps it in sight above the main window, whose clicks would otherwise bury it.
    : wxFrame(parent, id, title, pos, size, style | wxFRAME_FLOAT_ON_PARENT),
      // The stored pixels are used in place; the image neither copies nor frees them.
      sourceImage(datapathWidth, datapathHeight, datapathPixels, true),
      shownImage(sourceImage.Copy()), regions(initialRegions()),
      regionPixels(datapathPixels, datapathWidth, datapathHeight) {
    recolour();
    SetMinSize(wxSize(1000, 470));
    // The picture has no control of its own: the window itself takes the keys, so that the
    // debugger's shortcuts work here too.
    SetCanFocus(true);
    showWholePicture();
    Layout();
    Bind(wxEVT_PAINT, &VentanaImagen::OnPaintDatapath, this);
    Bind(wxEVT_CLOSE_WINDOW, &VentanaImagen::OnCloseDatapath, this);
    // The title bar's height is known only once a window manager has framed the window.
    Bind(wxEVT_SHOW, [this](wxShowEvent &event) {
        event.Skip();
        if (event.IsShown()) {
            CallAfter([this] { showWholePicture(); });
        }
    });
}

void VentanaImagen::showWholePicture() {
    wxSize client = GetClientSize();
    client.IncTo(wxSize(datapathWidth, datapathHeight));
    if (client != GetClientSize()) {
        SetClientSize(client);
    }
}

VentanaImagen::~VentanaImagen() {
    Unbind(wxEVT_PAINT, &VentanaImagen::OnPaintDatapath, this);
}

void VentanaImagen::showSignals(const StateRecord &record) {
    ::showSignals(regions, record);
    values = record;
}

void VentanaImagen::recolour() {
    regionPixels.recolour(shownImage.GetData(), regions);
    if (values) {
        drawValues(datapathPixels, shownImage.GetData(), *values);
    }
    shownBitmap = wxBitmap(shownImage);
    Refresh(true);
}

void VentanaImagen::OnPaintDatapath(wxPaintEvent &) {
    wxPaintDC dc(this);
    dc.DrawBitmap(shownBitmap, 0, 0, false);
}

void VentanaImagen::OnCloseDatapath(wxCloseEvent &event) {
    if (event.CanVeto()) {
        event.Veto();
        Show(false);
    }
}

void VentanaImagen::showBeside(const wxRect &mainWindow, const wxRect &keepVisible) {
    if (!placed) {
        placed = true;
        const int display = wxDisplay::GetFromPoint(mainWindow.GetTopLeft());
        const wxRect screen =
            wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
        const wxSize size = GetSize();
        const ScreenPoint at = placeBeside(screenRect(mainWindow), size.x, size.y,
                                           screenRect(screen), screenRect(keepVisible));
        Move(at.x, at.y);
    }
    Show(true);
    Raise();
}
