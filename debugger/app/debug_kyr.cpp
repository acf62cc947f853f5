// DebugKYR: the application object. The first argument, when exactly "-debug", shows the log
// window and switches logging on; "--default-port=DEV" anywhere chooses the device to start with
// when KYR_PORT does not; a file argument is opened as if chosen in its picker. What the last run
// left (port, files, speed, places) comes back, as far as the command line leaves it.
#include "console/tool_start.h"
#include "debugger/app/app_icon.h"
#include "debugger/app/start_up.h"
#include "debugger/app/toolkit_language.h"
#include "debugger/windows/interfaz_debug.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <cstdio>
#include <vector>

namespace {
// Before the toolkit opens its display or any file, one of which would take the number of a
// closed standard stream, and the console lines would land in it.
[[maybe_unused]] const bool standardStreamsHeld = (start_console_tool(), true);
} // namespace

class DebugKYR : public wxApp {
  public:
    bool OnInit() override;

  private:
    bool debugFlag = false;
};

bool DebugKYR::OnInit() {
    // The console's lines are read as they happen (a log file of a session, a tail -f): a line
    // at a time, or unbuffered where the C library has no line buffering.
#ifdef _WIN32
    std::setvbuf(stdout, nullptr, _IONBF, 0);
#else
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
#endif
    std::vector<wxCharBuffer> texts; // the arguments in the local 8-bit encoding
    std::vector<const char *> arguments;
    for (int i = 0; i < argc; ++i) {
        texts.push_back(argv[i].mb_str(wxConvLibc));
    }
    for (const wxCharBuffer &text : texts) {
        arguments.push_back(text.data());
    }
    // Before any window, so that every one of them takes the Spanish texts.
    useSpanishToolkitTexts();
    debugFlag = debugSwitch(argc, arguments.data());
    const std::string defaultPort = defaultPortName(argc, arguments.data());
    auto *window = new Interfaz_Debug(defaultPort, debugFlag);
    window->SetIcon(applicationIcon());
    // Settings in the platform's usual place: the registry, or ~/.config on Linux.
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    {
        wxLogNull quiet; // a fresh account may have no such directory yet
        wxFileName::Mkdir(wxStandardPaths::Get().GetUserConfigDir(), wxS_DIR_DEFAULT,
                          wxPATH_MKDIR_FULL);
    }
    wxConfigBase::Set(new wxConfig("DebugKYR", "KYR"));
    const std::optional<int> file = fileArgument(argc, arguments.data());
    window->rememberSettings(*wxConfigBase::Get(), portChosenByEnvironment(), file.has_value());
    window->Show();
    if (file) {
        const wxString path = argv[*file];
        window->CallAfter([window, path] { window->openFile(path); });
    }
    return true;
}

wxIMPLEMENT_APP(DebugKYR);
