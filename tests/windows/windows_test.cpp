// What only the Windows build does: its defaults, its window sizes, the icon resource, the
// tools started with CreateProcess and the work folder under the user's temporary folder.
#include "gui/gui_support.h"
#include "start_up.h"
#include "support/files.h"
#include "tool_runner.h"
#include "ventana_imagen.h"
#include "work_files.h"

#include <wx/msw/wrapwin.h> // <windows.h> as the toolkit wants it

#include <cstdlib>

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
         {static_cast<wxFrame *>(w->logWindow()), static_cast<wxFrame *>(w->datapathWindow())}) {
        ASSERT_EQ(frame->GetIcons().GetIconCount(), 1u);
        EXPECT_TRUE(frame->GetIcons().GetIconByIndex(0).IsOk());
    }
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

} // namespace
