// DebugKYR: the application object. The first argument, when exactly "-debug", shows the log
// window and switches logging on; "--default-port=DEV" anywhere chooses the device to start with
// when KYR_PORT does not; a file argument is opened as if chosen in its picker.
#include "app_icon.h"
#include "interfaz_debug.h"
#include "start_up.h"

#include <wx/app.h>

#include <vector>

class DebugKYR : public wxApp {
  public:
    bool OnInit() override;

  private:
    bool debugFlag = false;
};

bool DebugKYR::OnInit() {
    std::vector<wxCharBuffer> texts; // the arguments in the local 8-bit encoding
    std::vector<const char *> arguments;
    for (int i = 0; i < argc; ++i) {
        texts.push_back(argv[i].mb_str(wxConvLibc));
    }
    for (const wxCharBuffer &text : texts) {
        arguments.push_back(text.data());
    }
    debugFlag = debugSwitch(argc, arguments.data());
    const std::string defaultPort = defaultPortName(argc, arguments.data());
    auto *window = new Interfaz_Debug(defaultPort, debugFlag);
    window->SetIcon(applicationIcon());
    window->Show();
    if (const std::optional<int> file = fileArgument(argc, arguments.data())) {
        const wxString path = argv[*file];
        window->CallAfter([window, path] { window->openFile(path); });
    }
    return true;
}

wxIMPLEMENT_APP(DebugKYR);
