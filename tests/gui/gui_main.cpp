// Runs the GUI tests inside a real toolkit application (under Xvfb in scripts/test).
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/utils.h>

void installMessageRecorder();

namespace {

#ifdef _WIN32
constexpr char pathSeparator = ';';
#else
constexpr char pathSeparator = ':';
#endif

class TestApp : public wxApp {
  public:
    bool OnInit() override { return true; }
};
} // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS(); // listing needs no display
    }
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "gui_test: no display to open (run it under xvfb-run, as "
                             "scripts/test does)\n");
        return 1;
    }
    installMessageRecorder();
    // The tools come from this build, and the work files stay inside this run's own folder.
    const std::string tools =
        std::string(KYRASM_PATH).substr(0, std::string(KYRASM_PATH).rfind('/')) + pathSeparator +
        std::string(KYRDIS_PATH).substr(0, std::string(KYRDIS_PATH).rfind('/'));
    wxSetEnv("PATH", tools + pathSeparator + std::getenv("PATH"));
    temp_dir work;
    wxSetEnv("TMPDIR", work.path());
    wxUnsetEnv("XDG_RUNTIME_DIR"); // the toolkit has started: only the work files look at it
    int result;
    {
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        result = RUN_ALL_TESTS();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
