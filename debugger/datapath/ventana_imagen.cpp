#include "debugger/datapath/ventana_imagen.h"

#include "debugger/windows/kept_window.h"
#include "debugger/windows/window_placement.h"
#include "present/datapath/datapath_picture.h"
#include "present/datapath/datapath_values.h"
#include "session/board_session.h"

#include <wx/dcclient.h>
#include <wx/display.h>

#include <cmath>

namespace {

// Below this the picture's own labels blur beyond reading.
constexpr double smallestScale = 0.7;
const wxSize pictureSize(datapathWidth, datapathHeight);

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
    // The picture has no control of its own: the window itself takes the keys, so that the
    // debugger's shortcuts work here too.
    SetCanFocus(true);
    // The paint handler draws every pixel, the bands beside a scaled picture included.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    fitFrame();
    Layout();
    Bind(wxEVT_PAINT, &VentanaImagen::OnPaintDatapath, this);
    Bind(wxEVT_CLOSE_WINDOW, &VentanaImagen::OnCloseDatapath, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
        event.Skip();
        Refresh(false); // the picture is centred and scaled to the whole client area
        // The title bar's height is known only once a window manager has framed the window:
        // then it is fitted again, once.
        const wxSize frame = GetSize() - GetClientSize();
        if (!framed && frame != fittedFrame && !IsMaximized()) {
            fittedFrame = frame;
            framed = IsShown();
            CallAfter([this] { fitFrame(); });
        }
    });
}

wxSize VentanaImagen::logicalPicture() const {
    // The toolkit's pixels may be larger than the picture's, as on Windows at 150% or 200%.
    return FromDIP(pictureSize);
}

PictureFit VentanaImagen::fitClient(const wxSize &client) const {
    const wxSize picture = logicalPicture();
    return fitPicture({client.x, client.y}, {picture.x, picture.y});
}

void VentanaImagen::fitFrame() {
    fittedFrame = GetSize() - GetClientSize();
    const wxSize picture = logicalPicture();
    SetMinClientSize(wxSize(int(std::ceil(picture.x * smallestScale)),
                            int(std::ceil(picture.y * smallestScale))));
    if (placedBeside) {
        place(*placedBeside);
    } else {
        showWholePicture();
    }
}

void VentanaImagen::showWholePicture() {
    wxSize client = GetClientSize();
    client.IncTo(logicalPicture());
    if (client != GetClientSize()) {
        SetClientSize(client);
    }
}

VentanaImagen::~VentanaImagen() {
    Unbind(wxEVT_PAINT, &VentanaImagen::OnPaintDatapath, this);
}

void VentanaImagen::follow(BoardSession &session) {
    followed = &session;
    session.addObserver(this);
}

void VentanaImagen::stateChanged() {
    showSignals(followed->state().record);
    recolour();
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
    drawnCurrent = false;
    Refresh(false);
}

wxRect VentanaImagen::pictureArea() const {
    const ScreenRect area = fitClient(GetClientSize()).area;
    return wxRect(area.x, area.y, area.width, area.height);
}

double VentanaImagen::pictureScale() const {
    return fitClient(GetClientSize()).scale * logicalPicture().x / datapathWidth;
}

const wxBitmap &VentanaImagen::drawnPicture(const wxRect &area, double scale) {
    if (drawnCurrent && drawn.IsOk() && drawnSize == area.GetSize()) {
        return drawn;
    }
    // Drawn in the screen's own pixels, which may be several to each of the toolkit's (GTK at a
    // scale of 2): sharp, not enlarged by the toolkit afterwards.
    const double density = GetContentScaleFactor();
    const wxSize pixels(int(std::lround(area.width * density)),
                        int(std::lround(area.height * density)));
    const double pictureScale = scale * density;
    const long whole = std::lround(pictureScale);
    // The font's pixels: one for each of the picture's at 1:1 in the toolkit's units.
    const int dot = std::max(1, int(std::lround(density * logicalPicture().x / datapathWidth)));
    wxImage image;
    if (pixels == pictureSize) {
        image = shownImage;
    } else if (whole >= 2 && pixels == pictureSize * int(whole)) {
        image = shownImage.Scale(pixels.x, pixels.y, wxIMAGE_QUALITY_NEAREST); // pixels doubled
    } else {
        // Scaled without its values, which are written afterwards in the font's own size.
        wxImage plain = shownImage.Copy();
        clearValues(datapathPixels, plain.GetData());
        image = plain.Scale(pixels.x, pixels.y, wxIMAGE_QUALITY_HIGH);
        if (values) {
            drawScaledValues(image.GetData(), pixels.x, pixels.y, pictureScale / dot, *values, dot);
        }
    }
    drawn = wxBitmap(image, wxBITMAP_SCREEN_DEPTH, density);
    drawnSize = area.GetSize();
    drawnCurrent = true;
    return drawn;
}

void VentanaImagen::OnPaintDatapath(wxPaintEvent &) {
    wxPaintDC dc(this);
    const wxSize client = GetClientSize();
    const PictureFit fit = fitClient(client);
    const wxRect area(fit.area.x, fit.area.y, fit.area.width, fit.area.height);
    if (area.IsEmpty()) {
        return;
    }
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    for (const wxRect &band :
         {wxRect(0, 0, client.x, area.y),
          wxRect(0, area.GetBottom() + 1, client.x, client.y - area.GetBottom() - 1),
          wxRect(0, area.y, area.x, area.height),
          wxRect(area.GetRight() + 1, area.y, client.x - area.GetRight() - 1, area.height)}) {
        if (!band.IsEmpty()) {
            dc.DrawRectangle(band);
        }
    }
    dc.DrawBitmap(drawnPicture(area, pictureScale()), area.x, area.y, false);
}

void VentanaImagen::OnCloseDatapath(wxCloseEvent &event) {
    if (event.CanVeto()) {
        event.Veto();
        Show(false);
    }
}

void VentanaImagen::place(const Surroundings &around) {
    const int display = wxDisplay::GetFromPoint(around.mainWindow.GetTopLeft());
    const wxRect screen =
        wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    // Room the client area has beyond the whole picture counts as frame: it stays.
    const wxSize client = GetClientSize();
    const wxSize picture = logicalPicture();
    wxSize beyond = client - picture;
    beyond.IncTo(wxSize(0, 0));
    const wxSize frame = GetSize() - client + beyond;
    std::vector<ScreenRect> keep;
    for (const wxRect &r : around.keepVisible) {
        keep.push_back(screenRect(r));
    }
    const ScaledPlacement placement =
        placeScaled(screenRect(around.mainWindow), {picture.x, picture.y}, {frame.x, frame.y},
                    smallestScale, screenRect(screen), keep);
    if (placement.client.width == picture.x) {
        showWholePicture();
    } else {
        SetClientSize(placement.client.width, placement.client.height);
    }
    Move(placement.at.x, placement.at.y);
}

void VentanaImagen::showBeside(const wxRect &mainWindow, const std::vector<wxRect> &keepVisible) {
    if (!placedBeside) {
        placedBeside = Surroundings{mainWindow, keepVisible};
        place(*placedBeside);
        // A window manager may map it by its own rules at first, whatever place it asked for.
        placeWhenShown(*this, GetRect());
    }
    Show(true);
    Raise();
}
