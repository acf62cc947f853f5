// What only the Windows build does: its defaults, its window sizes, the icon resource, the
// tools started with CreateProcess and the work folder under the user's temporary folder.
#include "board/board_link.h"
#include "debugger/app/start_up.h"
#include "debugger/app/tool_runner.h"
#include "debugger/app/work_files.h"
#include "debugger/datapath/ventana_imagen.h"
#include "debugger/windows/breakpoint_window.h"
#include "debugger/windows/history_window.h"
#include "debugger/windows/stack_window.h"
#include "debugger/windows/timing_window.h"
#include "tests/gui/gui_support.h"
#include "tests/support/files.h"

#include <wx/choice.h>
#include <wx/msw/wrapwin.h> // <windows.h> as the toolkit wants it

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(WindowsBuild, DefaultPortAndWindowSizes) {
    const char *chosen = std::getenv("KYR_PORT");
    if (chosen == nullptr) {
        EXPECT_EQ(defaultPortName(), "COM1");
    }
    DebuggerWindow w("COM1");
    // Created at 1020 x 510; it grows only where the frame leaves the picture too little room.
    const wxSize datapath = w->datapathWindow()->GetSize();
    EXPECT_GE(datapath.x, 1020);
    EXPECT_GE(datapath.y, 510);
    EXPECT_LE(datapath.x, 1040);
    EXPECT_LE(datapath.y, 530);
    EXPECT_EQ(utf8(w->portText()->GetValue()), "COM1");
}

TEST(WindowsBuild, EveryWindowTakesTheIconResource) {
    DebuggerWindow w("COM1");
    const wxIcon resource("iconoAplicacion", wxBITMAP_TYPE_ICO_RESOURCE);
    ASSERT_TRUE(resource.IsOk());
    for (wxFrame *frame :
         {static_cast<wxFrame *>(w->logWindow()), static_cast<wxFrame *>(w->datapathWindow()),
          static_cast<wxFrame *>(w->historyWindow()), static_cast<wxFrame *>(w->stackWindow()),
          static_cast<wxFrame *>(w->timingWindow()),
          static_cast<wxFrame *>(w->breakpointWindow())}) {
        ASSERT_EQ(frame->GetIcons().GetIconCount(), 1u);
        EXPECT_TRUE(frame->GetIcons().GetIconByIndex(0).IsOk());
    }
}

// Shown for the first time with no stored place, the secondary windows open clear of the main
// window's menus and toolbar, not at the screen's corner over them, where Windows puts them.
TEST(WindowsBuild, SecondaryWindowsOpenClearOfTheMenusAndToolbar) {
    DebuggerWindow w("COM1");
    w.window().SetSize(0, 0, 1272, 713);
    pumpEvents(std::chrono::milliseconds(200));
    const wxRect main = w.window().GetScreenRect();
    const wxRect bars(main.GetTopLeft(),
                      wxSize(main.width, w.window().GetClientAreaOrigin().y + 40));
    for (wxFrame *frame :
         {static_cast<wxFrame *>(w->historyWindow()), static_cast<wxFrame *>(w->stackWindow()),
          static_cast<wxFrame *>(w->breakpointWindow())}) {
        frame->Show();
        pumpEvents(std::chrono::milliseconds(300));
        EXPECT_FALSE(frame->GetScreenRect().Intersects(bars))
            << utf8(frame->GetTitle()) << " at " << frame->GetScreenRect().x << ","
            << frame->GetScreenRect().y;
        frame->Hide();
    }
}

// Windows sizes a list to its longest text, which then touches the arrow; the lists leave room.
TEST(WindowsBuild, ListsLeaveRoomBeforeTheirArrow) {
    DebuggerWindow w("COM1");
    for (wxChoice *choice : {w->runBar().speedChoice, w->breakpointWindow()->accessChoice()}) {
        // The size Windows would give: a list of the same texts, as made.
        auto *bare = new wxChoice(choice->GetParent(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  choice->GetStrings());
        EXPECT_GE(choice->GetSize().x, bare->GetBestSize().x + choice->FromDIP(8))
            << utf8(choice->GetString(0));
        bare->Destroy();
    }
}

std::wstring wide(const std::string &text) {
    return wxString::FromUTF8(text).ToStdWstring();
}

// A value of the program's version information (Spanish, Unicode block).
std::string versionValue(const std::string &program, const wchar_t *name) {
    DWORD ignored = 0;
    std::vector<char> block(GetFileVersionInfoSizeW(wide(program).c_str(), &ignored));
    if (block.empty() || !GetFileVersionInfoW(wide(program).c_str(), 0,
                                              static_cast<DWORD>(block.size()), block.data())) {
        return "(no version information)";
    }
    wchar_t *value = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\0c0a04b0\\") + name;
    if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void **>(&value), &length)) {
        return "(none)";
    }
    return std::string(wxString(value).utf8_str());
}

BOOL CALLBACK countName(HMODULE, LPCWSTR, LPWSTR, LONG_PTR count) {
    ++*reinterpret_cast<int *>(count);
    return TRUE;
}

// Every program: one manifest, the one of all KYR programs, and its own version information,
// which the system shows among a file's properties.
TEST(WindowsBuild, EveryProgramCarriesTheManifestAndItsVersion) {
    const struct {
        const char *path, *description;
    } programs[] = {
        {DEBUGKYR_PATH, "Depurador de la placa KYR"},
        {KYRASM_PATH, "Ensamblador de KYR"},
        {KYRDIS_PATH, "Desensamblador de KYR"},
        {KYRRUN_PATH, "Ejecuci\xC3\xB3n de programas KYR sin ventana"},
    };
    for (const auto &p : programs) {
        SCOPED_TRACE(p.path);
        const HMODULE module =
            LoadLibraryExW(wide(p.path).c_str(), nullptr,
                           LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module, nullptr);
        int manifests = 0;
        EnumResourceNamesW(module, RT_MANIFEST, countName, reinterpret_cast<LONG_PTR>(&manifests));
        EXPECT_EQ(manifests, 1);
        const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
        ASSERT_NE(found, nullptr);
        const std::string manifest(
            static_cast<const char *>(LockResource(LoadResource(module, found))),
            SizeofResource(module, found));
        FreeLibrary(module);
        for (const char *setting :
             {">PerMonitorV2, PerMonitor</dpiAwareness>", ">true/pm</dpiAware>",
              ">UTF-8</activeCodePage>", "name=\"Microsoft.Windows.Common-Controls\"",
              "level=\"asInvoker\""}) {
            EXPECT_NE(manifest.find(setting), std::string::npos) << setting;
        }
        EXPECT_EQ(versionValue(p.path, L"ProductName"), "KYR");
        EXPECT_EQ(versionValue(p.path, L"ProductVersion"), KYR_VERSION);
        EXPECT_EQ(versionValue(p.path, L"FileDescription"), p.description);
    }
    // This program carries it too: the system calls take and give UTF-8.
    EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
}

TEST(WindowsBuild, DiagnosticsKeepTheSourcesEightBitText) {
    temp_dir dir;
    const std::string source = dir.file("latin.asm");
    write_file(source, "LDI R1, 1\n\xE9\n"); // an e with an accent in the 8-bit code page
    DebuggerWindow w("COM1");
    w->asmPicker()->SetPath(source);
    wxFileDirPickerEvent chosen(wxEVT_FILEPICKER_CHANGED, w->asmPicker(), w->asmPicker()->GetId(),
                                source);
    w->asmPicker()->GetEventHandler()->ProcessEvent(chosen);
    const std::vector<recorded_message> messages = takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("Line 2 token \"\xC3\xA9\""), std::string::npos)
        << messages[0].text;
    pumpEvents(std::chrono::milliseconds(20)); // the diagnostics window is filled afterwards
    wxListCtrl *kept = w->diagnosticsWindow()->lineList;
    ASSERT_GE(kept->GetItemCount(), 1);
    EXPECT_NE(utf8(kept->GetItemText(0)).find("token \"\xC3\xA9\""), std::string::npos)
        << utf8(kept->GetItemText(0));
}

TEST(WindowsToolRunner, EachArgumentArrivesWhole) {
    temp_dir dir;
    const std::string folder = dir.file("with blank $HOME");
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string source = folder + "/sum 1.asm", image = folder + "/sum 1.bin";
    write_file(source, "LDI R1, 6\nSTOP\n");
    EXPECT_EQ(runTool({"kyrasm", source, image}), 0);
    EXPECT_EQ(read_file(image).substr(0, 4), std::string("\xF9\x06\xB8\x00", 4));

    // No file can be named so, but the tool names what it could not open: quotes, a trailing
    // backslash and backslashes before a quote must reach it as they were.
    for (const std::string name : {"say \"hi\"", "folder\\", "a\\\"b", "", "%PATH%"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(runTool({"kyrasm", name}, dir.file("errors.txt")), 1);
        EXPECT_EQ(read_file(dir.file("errors.txt")), "Can't open source file '" + name + "'\r\n");
    }
}

TEST(WindowsToolRunner, ExitStatusStandardErrorAndMissingTool) {
    temp_dir dir;
    write_file(dir.file("bad.asm"), "LDI R9, 1\n");
    write_file(dir.file("errors.txt"), "old content, longer than what replaces it\n");
    const int status =
        runTool({"kyrasm", dir.file("bad.asm"), dir.file("bad.bin")}, dir.file("errors.txt"));
    EXPECT_GT(status, 0);
    const std::string errors = read_file(dir.file("errors.txt"));
    EXPECT_NE(errors.find("fatal error: no binary code was generated"), std::string::npos);
    EXPECT_EQ(errors.find("old content"), std::string::npos);
    EXPECT_FALSE(file_exists(dir.file("bad.bin")));

    EXPECT_EQ(runTool({"kyr-no-such-tool", "x"}), tool_result::notStarted);
}

TEST(WindowsSerialPort, APortThatDidNotOpenSaysEachStepThatFailed) {
    BoardLink link("COM98", std::chrono::milliseconds(50));
    testing::internal::CaptureStdout();
    EXPECT_EQ(link.checkBoard(), -1);
    std::string console = testing::internal::GetCapturedStdout();
    console.erase(std::remove(console.begin(), console.end(), '\r'), console.end());
    EXPECT_EQ(console.rfind("Error:No se puede abrir puerto: COM98 \n"
                            "Error configurando buffer\n"
                            "Error obteniendo configuracion time-out actual: ",
                            0),
              0u)
        << console;
}

TEST(WindowsWorkFiles, UnderTheUsersTemporaryFolder) {
    char base[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof(base), base);
    ASSERT_GT(length, 0u);
    const std::string expected = std::string(base, length) + "kyr\\";
    RemoveDirectoryA(expected.c_str()); // fails harmlessly while it holds files
    std::string problem;
    const std::optional<WorkFiles> files = prepareWorkFiles(problem);
    ASSERT_TRUE(files) << problem;
    EXPECT_EQ(files->directory, expected);
    EXPECT_EQ(files->errors, expected + "KYRASM_errores.txt");
    EXPECT_NE(GetFileAttributesA(expected.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

// A user called José: the temporary folder's path holds a letter of the 8-bit code page, which
// the work files' paths must keep on their way through the window and the tools.
TEST(WindowsWorkFiles, AssemblingWorksUnderATemporaryFolderWithAnAccent) {
    temp_dir dir;
    const std::wstring folder = wxString::FromUTF8(dir.path() + "\\Jos\xC3\xA9\\").ToStdWstring();
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    wchar_t saved[MAX_PATH + 1] = L"";
    const DWORD savedLength = GetEnvironmentVariableW(L"TMP", saved, MAX_PATH + 1);
    SetEnvironmentVariableW(L"TMP", folder.c_str());
    {
        DebuggerWindow w("COM1");
        choose(w->asmPicker(), EXAMPLES_DIR "/multiply.asm");
        const std::vector<recorded_message> messages = takeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Archivo binario GENERADO.\n\n\n");
        EXPECT_EQ(utf8(w->listingGrid()->GetCellValue(0, 0)), "LDI R1, $06");
        EXPECT_NE(utf8(w->binPicker()->GetPath()).find("\\Jos\xC3\xA9\\kyr\\"), std::string::npos)
            << utf8(w->binPicker()->GetPath());
    }
    SetEnvironmentVariableW(L"TMP", savedLength > 0 ? saved : nullptr);
}

} // namespace
