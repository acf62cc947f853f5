// DebugKYR: the application object. Only the first argument is read: exactly "-debug"
// shows the log window and switches logging on.
#include "app_icon.h"
#include "interfaz_debug.h"
#include "start_up.h"

#include <wx/app.h>

class DebugKYR : public wxApp {
  public:
    bool OnInit() override;

  private:
    bool debugFlag = false;
};

bool DebugKYR::OnInit() {
    const std::string defaultPort = defaultPortName();
    if (argc > 1) {
        const wxCharBuffer first = argv[1].mb_str(wxConvLibc);
        const char *const arguments[] = {"DebugKYR", first.data()};
        debugFlag = debugSwitch(2, arguments);
    }
    auto *window = new Interfaz_Debug(defaultPort, debugFlag);
    window->SetIcon(applicationIcon());
    window->Show();
    return true;
}

wxIMPLEMENT_APP(DebugKYR);
