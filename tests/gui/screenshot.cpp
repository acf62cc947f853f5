// kyr_screenshot --screen OUT.png: saves the whole screen (what other programs show on it).
// kyr_screenshot OUT.png [DEVICE PROGRAM.asm STEPS]: builds the debugger's main window, optionally
// connected to a board on DEVICE and stepped STEPS instructions after "Activar Start", and saves
// what the screen shows of it (and, when connected, of the datapath window as OUT-datapath.png).
// kyr_screenshot OUT.png DEVICE PROGRAM.asm STEPS ROW: then a breakpoint on listing row ROW and
// "Continuar" until the run stops there. When connected, the "Historial" window is saved too,
// as OUT-history.png, and "Cronograma" as OUT-timing.png.
#include "debugger/datapath/ventana_imagen.h"
#include "debugger/windows/history_window.h"
#include "debugger/windows/timing_window.h"
#include "tests/gui/gui_support.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>

void installMessageRecorder();

namespace {

class ScreenshotApp : public wxApp {
  public:
    bool OnInit() override { return true; }
};

// The Windows build has no PNG support: it saves BMP files, which scripts/test-windows converts.
wxBitmapType fileType(const wxString &path) {
    return path.EndsWith(".bmp") ? wxBITMAP_TYPE_BMP : wxBITMAP_TYPE_PNG;
}

bool saveScreenArea(const wxRect &area, const wxString &path) {
    wxBitmap picture(area.width, area.height, 24);
    wxMemoryDC memory(picture);
    wxScreenDC screen;
    memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
    memory.SelectObject(wxNullBitmap);
    return picture.SaveFile(path, fileType(path));
}

bool saveWindow(wxWindow *window, const wxString &path) {
    window->Raise();
    pumpEvents(std::chrono::milliseconds(300));
    return saveScreenArea(window->GetScreenRect(), path);
}

// What a window draws inside its frame, read from the window itself: a second top-level window
// may stay behind the first one where no window manager raises it.
bool saveClientArea(wxWindow *window, const wxString &path) {
    pumpEvents(std::chrono::milliseconds(300));
    wxClientDC from(window);
    const wxSize size = window->GetClientSize();
    wxBitmap picture(size.x, size.y, 24);
    wxMemoryDC memory(picture);
    const bool copied = memory.Blit(0, 0, size.x, size.y, &from, 0, 0);
    memory.SelectObject(wxNullBitmap);
    return copied && picture.SaveFile(path, fileType(path));
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Usage: kyr_screenshot OUT.png [DEVICE PROGRAM.asm STEPS [ROW]]\n"
                             "       kyr_screenshot --screen OUT.png\n");
        return 2;
    }
    wxApp::SetInstance(new ScreenshotApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        return 1;
    }
    wxInitAllImageHandlers();
    installMessageRecorder();
    int result = 0;
    if (std::string(argv[1]) == "--screen" && argc > 2) {
        const wxSize screen = wxGetDisplaySize();
        result = saveScreenArea(wxRect(0, 0, screen.x, screen.y), argv[2]) ? 0 : 1;
    } else {
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        const std::string device = argc > 2 ? argv[2] : "/dev/ttyS0";
        DebuggerWindow w(device, false, std::chrono::milliseconds(1000));
        w.window().Move(0, 0);
        if (argc > 4) {
            // As a user would: choose the source, connect, start, step.
            const wxString source = wxString::FromUTF8(argv[3]);
            w->asmPicker()->SetPath(source);
            wxFileDirPickerEvent chosen(wxEVT_FILEPICKER_CHANGED, w->asmPicker(),
                                        w->asmPicker()->GetId(), source);
            w->asmPicker()->GetEventHandler()->ProcessEvent(chosen);
            w->click(w->connectButton());
            w->click(w->startButton());
            for (int i = std::atoi(argv[4]); i > 0; --i) {
                w->click(w->instructionButton());
            }
        }
        if (argc > 5) {
            w->listingGrid()->SetGridCursor(std::atoi(argv[5]), 0);
            w->command(breakpointId);
            w->command(continueId);
            pumpEvents(std::chrono::seconds(10), [&] { return !w->running(); });
        }
        if (!saveWindow(&w.window(), argv[1])) {
            result = 1;
        }
        if (argc > 4) {
            wxString datapathFile(argv[1]);
            datapathFile.Replace(".png", "-datapath.png");
            datapathFile.Replace(".bmp", "-datapath.bmp");
#ifdef _WIN32
            // On Windows the picture shows the window as the system frames it.
            w->datapathWindow()->Move(0, 0);
            w->datapathWindow()->Show();
            const bool saved = saveWindow(w->datapathWindow(), datapathFile);
#else
            // The window paints exactly this picture at its top left corner.
            const bool saved =
                w->datapathWindow()->shownPicture().SaveFile(datapathFile, fileType(datapathFile));
#endif
            wxString historyFile(argv[1]);
            historyFile.Replace(".png", "-history.png");
            historyFile.Replace(".bmp", "-history.bmp");
            w->command(historyId);
            if (!saved || !saveClientArea(w->historyWindow(), historyFile)) {
                result = 1;
            }
            wxString timingFile(argv[1]);
            timingFile.Replace(".png", "-timing.png");
            timingFile.Replace(".bmp", "-timing.bmp");
            w->command(timingId);
            wxWindow *timing = wxWindow::FindWindowByName("cronograma");
            if (timing == nullptr || !saveClientArea(timing, timingFile)) {
                result = 1;
            }
        }
        for (const recorded_message &m : takeMessages()) {
            std::fprintf(stderr, "message: %s\n", m.text.c_str());
        }
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
