// kyr_screenshot OUT.png [DEVICE STEPS]: builds the debugger's main window, optionally connected
// to a board on DEVICE and stepped STEPS instructions after "Activar Start", and saves what the
// screen shows of it (and, when connected, of the datapath window as OUT-datapath.png).
#include "gui_support.h"
#include "support/run_process.h"
#include "ventana_imagen.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>

void installMessageRecorder();

namespace {

class ScreenshotApp : public wxApp {
  public:
    bool OnInit() override { return true; }
};

bool saveWindow(wxWindow *window, const wxString &path) {
    window->Raise();
    pumpEvents(std::chrono::milliseconds(300));
    const wxRect area = window->GetScreenRect();
    wxBitmap picture(area.width, area.height, 24);
    wxMemoryDC memory(picture);
    wxScreenDC screen;
    memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
    memory.SelectObject(wxNullBitmap);
    return picture.SaveFile(path, wxBITMAP_TYPE_PNG);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Usage: kyr_screenshot OUT.png [DEVICE PROGRAM.asm STEPS]\n");
        return 2;
    }
    wxApp::SetInstance(new ScreenshotApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        return 1;
    }
    wxInitAllImageHandlers();
    installMessageRecorder();
    int result = 0;
    {
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        const std::string device = argc > 2 ? argv[2] : "/dev/ttyS0";
        DebuggerWindow w(device, false, std::chrono::milliseconds(1000));
        w.window().Move(0, 0);
        if (argc > 4) {
            const process_result image = run_process({KYRASM_PATH, argv[3]});
            std::copy(image.out.begin(), image.out.end(), w->codeImage().begin());
            w->click(w->connectButton());
            w->click(w->startButton());
            for (int i = std::atoi(argv[4]); i > 0; --i) {
                w->click(w->instructionButton());
            }
        }
        if (!saveWindow(&w.window(), argv[1])) {
            result = 1;
        }
        if (argc > 4) {
            // The window paints exactly this picture at its top left corner.
            wxString datapathFile(argv[1]);
            datapathFile.Replace(".png", "-datapath.png");
            if (!w->datapathWindow()->shownPicture().SaveFile(datapathFile, wxBITMAP_TYPE_PNG)) {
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
