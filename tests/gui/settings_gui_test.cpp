// What the debugger remembers from one run to the next: stored, brought back, and dropped where
// it no longer applies.
#include "debugger/windows/remembered_settings.h"
#include "tests/gui/gui_support.h"
#include "tests/support/files.h"

#include <wx/fileconf.h>
#include <wx/menu.h>

namespace {

using namespace std::chrono_literals;

// Works on just the file at the given path: the empty global name and wxCONFIG_USE_LOCAL_FILE keep
// system-wide settings out of the test. A wxFileConfig parses its file when it is built, so each
// call sees what had reached the disk by then.
std::unique_ptr<wxFileConfig> settingsFile(const std::string &path) {
    return std::make_unique<wxFileConfig>("DebugKYR", "KYR", wxString::FromUTF8(path),
                                          wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
}

// Two windows stand for two runs that share one file. The inner scope ends the first run, the
// window before its config because locals are destroyed in reverse order, and only then is the
// file opened again for the second.
TEST(Settings, WhatTheLastRunLeftComesBack) {
    temp_dir dir;
    const std::string source = dir.file("loop.asm");
    write_file(source, "LDI R1, 5\nSTOP\n");
    const std::string stored = dir.file("settings.conf");
    {
        auto config = settingsFile(stored);
        DebuggerWindow w("/dev/kyr-none");
        w.window().rememberSettings(*config, false, false);
        w->portText()->SetValue("sim");
        w->click(w->changePortButton());
        choose(w->asmPicker(), source);
        // Drops what the first window reported, so that the check for no messages further down
        // covers the second one alone.
        takeMessages();
        wxChoice *speeds = w->runBar().speedChoice;
        // SetSelection sends no event in wxWidgets, so the wxEVT_CHOICE of a real pick is built by
        // hand and given to the handler.
        speeds->SetSelection(2); // as the user picks it
        wxCommandEvent picked(wxEVT_CHOICE, speeds->GetId());
        picked.SetInt(2);
        speeds->GetEventHandler()->ProcessEvent(picked);
        w.window().SetSize(40, 30, 1290, 700);
        pumpEvents(300ms);
        w->settings()->save();
    }
    auto config = settingsFile(stored);
    DebuggerWindow w("/dev/kyr-none");
    w.window().rememberSettings(*config, false, false);
    pumpEvents(300ms);
    EXPECT_TRUE(takeMessages().empty()) << "brought back quietly";
    EXPECT_EQ(utf8(w->portText()->GetValue()), "sim");
    EXPECT_EQ(w->portName(), "sim");
    EXPECT_EQ(utf8(w->asmPicker()->GetPath()), source);
    // The source says 5 and the listing $05, so this needs the restored path to have been
    // assembled again, not merely shown in the picker.
    EXPECT_EQ(utf8(w->listingGrid()->GetCellValue(0, 0)), "LDI R1, $05");
    EXPECT_EQ(w->runBar().speedChoice->GetSelection(), 2);
    EXPECT_EQ(w->run().speed(), runSpeeds[2]);
    EXPECT_EQ(w.window().GetSize(), wxSize(1290, 700));
    wxMenu *fileMenu = w.window().GetMenuBar()->GetMenu(0);
    EXPECT_NE(fileMenu->FindItem(wxID_FILE1), nullptr) << "the source among the recent files";

    // A port the environment names stays; a file on the command line stays.
    auto again = settingsFile(stored);
    DebuggerWindow chosen("/dev/kyr-chosen");
    // With both flags set, the stored port "sim" does not replace /dev/kyr-chosen and the stored
    // source is not loaded, which leaves the picker empty.
    chosen.window().rememberSettings(*again, true, true);
    EXPECT_EQ(chosen->portName(), "/dev/kyr-chosen");
    EXPECT_TRUE(chosen->asmPicker()->GetPath().empty());
}

TEST(Settings, WhatNoLongerAppliesFallsBackQuietly) {
    temp_dir dir;
    const std::string stored = dir.file("settings.conf");
    {
        auto config = settingsFile(stored);
        config->Write("fuente", wxString::FromUTF8(dir.file("gone.asm")));
        config->Write("datos", wxString::FromUTF8(dir.file("gone.bin")));
        config->Write("velocidad", 99L);
        config->Write("/ventanas/principal", "20000,20000,1280,700"); // a screen that is gone
        config->Write("/ventanas/log", "nonsense");
        config->Write("/recientes/file1", wxString::FromUTF8(dir.file("gone.asm")));
        config->Flush();
    }
    auto config = settingsFile(stored);
    DebuggerWindow w("/dev/kyr-none");
    // Taken before the settings are applied, so the later check compares with the window's own
    // starting size.
    const wxSize start = w.window().GetSize();
    w.window().rememberSettings(*config, false, false);
    pumpEvents(200ms);
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_TRUE(w->asmPicker()->GetPath().empty());
    EXPECT_TRUE(w->dataPicker()->GetPath().empty());
    // The stored 99 lies past the end of the list, so the last speed is selected: index n - 1 of
    // n.
    EXPECT_EQ(w->runBar().speedChoice->GetSelection(),
              int(w->runBar().speedChoice->GetCount()) - 1);
    EXPECT_EQ(w.window().GetSize(), start);
    EXPECT_EQ(w.window().GetMenuBar()->GetMenu(0)->FindItem(wxID_FILE1), nullptr);
}

} // namespace
