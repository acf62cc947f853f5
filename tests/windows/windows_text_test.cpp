// Text on Windows: paths with any character through the tools, the files and the work folder;
// the assembler's diagnostics of UTF-8 and 8-bit sources; what the window says when the tools
// are missing; the console tools' output in a Spanish console.
#include "debugger/app/fichero.h"
#include "debugger/app/split_characters.h"
#include "debugger/app/tool_runner.h"
#include "debugger/app/work_files.h"
#include "filecheck/file_check.h"
#include "tests/gui/gui_support.h"
#include "tests/support/files.h"

#include <wx/msw/wrapwin.h> // <windows.h> as the toolkit wants it
#include <wx/utils.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

// One folder name per kind of letter the old 8-bit calls lost: Spanish, a dash and the euro sign
// of code page 1252 (not in Latin-1), Polish, Chinese.
const char *const unicodeFolders[] = {"Pr\xC3\xA1"
                                      "ctica 1 \xE2\x80\x93 KYR",
                                      "Precio \xE2\x82\xAC",
                                      "\xC5\x81\xC3\xB3"
                                      "d\xC5\xBA",
                                      "\xE4\xB8\xAD\xE6\x96\x87"};

const char *const program = "LDI R1, 6\nSTS $82, R1\nSTOP\n";

// A folder named `name` inside `dir`, created.
std::string folderIn(const temp_dir &dir, const std::string &name) {
    const std::string folder = dir.file(name);
    std::filesystem::create_directory(path_of(folder));
    return folder;
}

TEST(WindowsText, PathsWithAnyLetterReachTheToolsAndTheFiles) {
    for (const std::string name : unicodeFolders) {
        SCOPED_TRACE(name);
        temp_dir dir;
        const std::string folder = folderIn(dir, name);
        const std::string source = folder + "/Jos\xC3\xA9.asm", image = folder + "/Jos\xC3\xA9.bin",
                          listing = folder + "/Jos\xC3\xA9.lst", errors = folder + "/err.txt";
        write_file(source, program);

        ASSERT_EQ(runTool({"kyrasm", source, image}, errors), 0) << read_file(errors);
        FileAccess file([](const std::string &) {});
        file.setPath(image);
        EXPECT_EQ(file.fileSize(), 512);
        std::vector<std::uint8_t> bytes(512);
        ASSERT_TRUE(file.readInto(bytes.data(), 512));
        EXPECT_EQ(bytes[0], 0xF9);
        EXPECT_EQ(bytes[1], 0x06);

        ASSERT_EQ(runTool({"kyrdis", image, listing}), 0);
        EXPECT_EQ(read_file(listing).substr(0, 12), "LDI R1, $06\r");

        // The tool names the file it could not open as it was given.
        EXPECT_EQ(runTool({"kyrasm", folder + "/none.asm"}, errors), 1);
        EXPECT_EQ(read_file(errors), "Can't open source file '" + folder + "/none.asm'\r\n");

        // The data memory saved there and read back.
        file.setPath(folder + "/datos.bin");
        const std::vector<std::uint8_t> data(256, 0x5A);
        ASSERT_TRUE(file.writeFrom(data.data(), data.size()));
        EXPECT_EQ(file.fileSize(), 256);
    }
}

// The user's temporary folder as TMP names it, restored however the test ends.
class TemporaryFolderSet {
  public:
    TemporaryFolderSet() { savedLength = GetEnvironmentVariableW(L"TMP", saved, MAX_PATH + 1); }
    ~TemporaryFolderSet() { SetEnvironmentVariableW(L"TMP", savedLength > 0 ? saved : nullptr); }
    void to(const std::string &folder) {
        SetEnvironmentVariableW(L"TMP", wxString::FromUTF8(folder).ToStdWstring().c_str());
    }

  private:
    wchar_t saved[MAX_PATH + 1] = L"";
    DWORD savedLength = 0;
};

// The user's temporary folder may hold any letter (it holds the user's name): the window's
// assembling, its tools and its listing go through it.
TEST(WindowsText, AssemblingWorksUnderATemporaryFolderWithAnyLetter) {
    temp_dir dir;
    TemporaryFolderSet temporary;
    for (const std::string name : unicodeFolders) {
        SCOPED_TRACE(name);
        temporary.to(folderIn(dir, name));
        std::string problem;
        const std::optional<WorkFiles> files = prepareWorkFiles(problem);
        ASSERT_TRUE(files) << problem;
        EXPECT_NE(files->directory.find(name), std::string::npos) << files->directory;

        DebuggerWindow w("COM1");
        choose(w->asmPicker(), EXAMPLES_DIR "/multiply.asm");
        const std::vector<recorded_message> messages = takeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Archivo binario GENERADO.\n\n\n");
        EXPECT_EQ(utf8(w->listingGrid()->GetCellValue(0, 0)), "LDI R1, $06");
        EXPECT_NE(utf8(w->binPicker()->GetPath()).find(name), std::string::npos)
            << utf8(w->binPicker()->GetPath());
    }
}

TEST(WindowsText, SourcesInFoldersWithAnyLetterAreAssembled) {
    for (const std::string name : unicodeFolders) {
        SCOPED_TRACE(name);
        temp_dir dir;
        const std::string source = folderIn(dir, name) + "/Jos\xC3\xA9.asm";
        write_file(source, program);
        DebuggerWindow w("COM1");
        choose(w->asmPicker(), source);
        const std::vector<recorded_message> messages = takeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Archivo binario GENERADO.\n\n\n");
        EXPECT_EQ(utf8(w->listingGrid()->GetCellValue(0, 0)), "LDI R1, $06");
        EXPECT_EQ(utf8(w->asmPicker()->GetPath()), source);
    }
}

// "año" as a UTF-8 editor and as an 8-bit one (code page 1252) write it: the assembler warns
// about the bytes of the ñ, and the window shows the letter either way.
TEST(WindowsText, DiagnosticsShowTheSourcesLetters) {
    const struct {
        const char *encoding;
        const char *source;
    } cases[] = {
        {"UTF-8", "a\xC3\xB1o: RET\n"},
        {"code page 1252", "a\xF1o: RET\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.encoding);
        temp_dir dir;
        write_file(dir.file("ano.asm"), c.source);
        DebuggerWindow w("COM1");
        choose(w->asmPicker(), dir.file("ano.asm"));
        const std::vector<recorded_message> messages = takeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text,
                  "Archivo binario NO generado.\n\n\n"
                  "Line 1 token \"\xC3\xB1\": unexpected character was ignored.\r\n"
                  "Line 1: syntax error.\r\n"
                  "fatal error: no binary code was generated\r\n");
        pumpEvents(std::chrono::milliseconds(20)); // the diagnostics window is filled afterwards
        wxListCtrl *lines = w->diagnosticsWindow()->lineList;
        ASSERT_EQ(lines->GetItemCount(), 3);
        EXPECT_EQ(utf8(lines->GetItemText(0)),
                  "Line 1 token \"\xC3\xB1\": unexpected character was ignored.");
    }
}

TEST(WindowsText, SplitCharactersAreJoined) {
    const auto warning = [](const std::string &line, const std::string &token) {
        return "Line " + line + " token \"" + token + "\": unexpected character was ignored.\r\n";
    };
    const std::string syntax = "Line 1: syntax error.\r\n";
    const struct {
        const char *what;
        std::string diagnostics, joined;
    } cases[] = {
        {"two bytes", warning("1", "\xC3") + warning("1", "\xB1") + syntax,
         warning("1", "\xC3\xB1") + syntax},
        {"three and four bytes, one after the other",
         warning("12", "\xE2") + warning("12", "\x82") + warning("12", "\xAC") +
             warning("12", "\xF0") + warning("12", "\x9F") + warning("12", "\x98") +
             warning("12", "\x80"),
         warning("12", "\xE2\x82\xAC") + warning("12", "\xF0\x9F\x98\x80")},
        {"an 8-bit letter stays", warning("3", "\xF1") + syntax, warning("3", "\xF1") + syntax},
        {"bytes of two lines", warning("1", "\xC3") + warning("2", "\xB1"),
         warning("1", "\xC3") + warning("2", "\xB1")},
        {"another message between", warning("1", "\xC3") + syntax + warning("1", "\xB1"),
         warning("1", "\xC3") + syntax + warning("1", "\xB1")},
        {"a broken sequence keeps its bytes",
         warning("1", "\xE2") + warning("1", "\x82") + warning("1", "\xC3") + warning("1", "\xA9"),
         warning("1", "\xE2") + warning("1", "\x82") + warning("1", "\xC3\xA9")},
        {"line ends of Linux",
         "Line 4 token \"\xC3\": unexpected character was ignored.\n"
         "Line 4 token \"\xA9\": unexpected character was ignored.\n",
         "Line 4 token \"\xC3\xA9\": unexpected character was ignored.\n"},
        {"ASCII tokens are not touched", warning("1", "%") + warning("1", "#"),
         warning("1", "%") + warning("1", "#")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(joinSplitCharacters(c.diagnostics), c.joined) << c.what;
    }
}

// Started from inside the zip, the debugger is alone in a temporary folder: neither beside it nor
// on the search path is there an assembler.
TEST(WindowsText, MissingToolsSayToExtractTheZip) {
    wxString path;
    wxGetEnv("PATH", &path);
    wxSetEnv("PATH", "C:\\windows\\system32");
    DebuggerWindow w("COM1");
    choose(w->asmPicker(), EXAMPLES_DIR "/multiply.asm");
    wxSetEnv("PATH", path);
    const std::vector<recorded_message> messages = takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(
        messages[0].text.rfind("Archivo binario NO generado.\n\n\nNo se encuentra el programa "
                               "kyrasm",
                               0),
        0u)
        << messages[0].text;
    EXPECT_NE(messages[0].text.find(" No est\xC3\xA1 junto a DebugKYR.exe: extraiga el zip "
                                    "completo y abra DebugKYR.exe desde la carpeta extra\xC3\xAD"
                                    "da."),
              std::string::npos)
        << messages[0].text;
}

struct ConsoleRun {
    std::string screen; // the console's rows one after the other, so that wrapped lines stay whole
    UINT codePageAfter; // the console's output code page once the tool has ended
};

std::string screenText(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    GetConsoleScreenBufferInfo(console, &info);
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * (info.dwCursorPosition.Y + 1);
    std::wstring text(cells, L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(console, text.data(), cells, COORD{0, 0}, &read);
    return std::string(wxString(text.c_str(), read).utf8_str());
}

// Runs the command in a console of its own that starts in code page 850, as a Spanish Windows
// opens one, and reads back what the console shows. With `until`, the tool is ended once that
// text shows (a tool waiting for input).
ConsoleRun runInConsole(const std::string &commandLine, const std::string &until = "") {
    const HANDLE saved[] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                            GetStdHandle(STD_ERROR_HANDLE)};
    FreeConsole();
    AllocConsole();
    SetConsoleOutputCP(850);
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    const HANDLE output =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, OPEN_EXISTING, 0, nullptr);
    const HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = output;
    std::wstring line = wxString::FromUTF8(commandLine).ToStdWstring();
    PROCESS_INFORMATION child = {};
    ConsoleRun run{"", 0};
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &child)) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (WaitForSingleObject(child.hProcess, 50) == WAIT_TIMEOUT &&
               std::chrono::steady_clock::now() < deadline &&
               (until.empty() || screenText(output).find(until) == std::string::npos)) {
        }
        TerminateProcess(child.hProcess, 1); // nothing when it has ended
        WaitForSingleObject(child.hProcess, INFINITE);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
        run = {screenText(output), GetConsoleOutputCP()};
    }
    CloseHandle(input);
    CloseHandle(output);
    FreeConsole();
    SetStdHandle(STD_INPUT_HANDLE, saved[0]);
    SetStdHandle(STD_OUTPUT_HANDLE, saved[1]);
    SetStdHandle(STD_ERROR_HANDLE, saved[2]);
    return run;
}

std::string quoted(const std::string &path) {
    return "\"" + path + "\"";
}

TEST(WindowsConsole, ToolsPrintEveryLetterInASpanishConsole) {
    temp_dir dir;
    const std::string folder = folderIn(dir, unicodeFolders[0]);
    const std::string source = folder + "/Jos\xC3\xA9.asm";
    write_file(source, program);
    const struct {
        std::string commandLine, shown;
    } cases[] = {
        {quoted(KYRRUN_PATH) + " " + quoted(source),
         source + ": stopped after 9 cycles, 3 instructions"},
        {quoted(KYRASM_PATH) + " " + quoted(folder + "/ning\xC3\xBAn.asm"),
         "Can't open source file '" + folder + "/ning\xC3\xBAn.asm'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.commandLine);
        const ConsoleRun run = runInConsole(c.commandLine);
        EXPECT_NE(run.screen.find(c.shown), std::string::npos) << run.screen;
        EXPECT_EQ(run.codePageAfter, 850u);
    }
}

// Double-clicked, the assembler has a console as its input and says what it waits for.
TEST(WindowsConsole, AssemblerWithoutArgumentsSaysItReadsTheConsole) {
    const std::string hint =
        "kyrasm: se lee el programa de la entrada est\xC3\xA1ndar hasta Ctrl+Z "
        "e Intro (uso: kyrasm programa.asm programa.bin)";
    const ConsoleRun run = runInConsole(quoted(KYRASM_PATH), hint);
    EXPECT_NE(run.screen.find(hint), std::string::npos) << run.screen;
}

} // namespace
