// Faults on the line while the window drives the board: one message per failed request, the
// views keep what they showed, and the window goes on.
#include "debugger/views/source_editor.h"
#include "tests/gui/gui_support.h"
#include "tests/support/fake_board.h"
#include "tests/support/files.h"

#include <wx/fileconf.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>

#include <filesystem>
#include <numeric>

namespace {

using namespace std::chrono_literals;

const std::string stepCycleFailed = "Imposible dejecutar un ciclo de reloj,\r\n¿Está conectado?";
const std::string stepInstructionFailed =
    "Imposible dejecutar una instrucción,\r\n¿Está conectado?";
const std::string startFailed = "Imposible activar start del KYR,\r\n¿Está conectado?";
const std::string clockOnFailed = "Imposible habilitar el reloj del KYR,\r\n¿Está conectado?";
const std::string readFailed = "Error obteniendo datos del KYR, datos no actualizados.";

// Builds the 288 bytes of a state read: 256 bytes of data memory, each holding its own address,
// then a 32-byte record that is zero apart from three fields. The two instruction bytes, 0x12 and
// 0x34, are what the tests later look for as "$1234" in the window.
bytes goodPayload() {
    bytes payload(288, 0);
    std::iota(payload.begin(), payload.begin() + 256, 0);
    payload[data_memory_size + record_byte::IR_HIGH] = 0x12;
    payload[data_memory_size + record_byte::IR_LOW] = 0x34;
    payload[data_memory_size + record_byte::SIGNALS_1] = 0x09;
    return payload;
}

// One broken answer: the command it is tied to and what the board sends back for it. The text goes
// into the trace, so a failure names the position of the fault.
struct line_fault {
    const char *where;
    std::uint8_t command;
    command_script answer;
};

// Cuts or spoils one good reply at successive positions. The reply is a leading byte, 288 bytes of
// payload and an end byte, so 129 bytes stop after 128 bytes of data, and 1 + 256 + 16 stop
// halfway through the record. The order matters to the caller, which takes just the first entry
// for some actions.
std::vector<line_fault> stateReadFaults() {
    const bytes good = FakeBoard::stateReply(goodPayload());
    bytes wrongEnd = good;
    wrongEnd.back() = 0xE1;
    return {
        {"state read: silent", 1, {{}, 0, {}}},
        {"state read: wrong reply", 1, {{0x00}, 0, {}}},
        {"state read: cut in the data", 1, {bytes(good.begin(), good.begin() + 129), 0, {}}},
        {"state read: cut in the record",
         1,
         {bytes(good.begin(), good.begin() + 1 + 256 + 16), 0, {}}},
        {"state read: silent at the end", 1, {bytes(good.begin(), good.end() - 1), 0, {}}},
        {"state read: wrong end byte", 1, {wrongEnd, 0, {}}},
    };
}

// Every position of the state read comes through "Ejecutar Un Ciclo"; the other actions meet
// faults in their own command and one failed state read.
TEST(FaultsInTheWindow, EveryActionAndPosition) {
    struct action {
        const char *name;
        std::uint8_t command;
        std::string failure;
        bool readsAfter;
    };
    // The flag tells whether the action is followed by a state read. Enabling the clock is not, so
    // it meets faults in its own command alone.
    const action actions[] = {
        {"Ejecutar Un Ciclo", 16, stepCycleFailed, true},
        {"Ejecutar Instrucción", 17, stepInstructionFailed, true},
        {"Activar Start", 8, startFailed, true},
        {"Habilitar Reloj", 64, clockOnFailed, false},
    };
    for (const action &a : actions) {
        std::vector<line_fault> faults = {
            {"silent before the reply", a.command, {{}, 0, {}}},
            {"wrong reply", a.command, {{0x00}, 0, {}}},
        };
        if (a.readsAfter) {
            const auto reads = stateReadFaults();
            // The cycle takes all six read faults and the other reading actions take the silent
            // one. With the two faults of the command itself that makes 8 runs for the cycle, 3
            // each for the instruction and start, and 2 for the clock.
            faults.insert(faults.end(), reads.begin(),
                          a.command == 16 ? reads.end() : reads.begin() + 1);
        }
        for (const line_fault &f : faults) {
            SCOPED_TRACE(std::string(a.name) + ", " + f.where);
            FakeBoard board;
            board.answerEverything(goodPayload());
            DebuggerWindow w(board.device(), false, 30ms);
            w->click(w->connectButton());
            ASSERT_TRUE(takeMessages().empty());
            // The fault is set after connecting, so the connection itself succeeds and the views
            // already hold the good state when the action fails.
            board.script(f.command, f.answer);
            // The last arm catches every command but 16, 17 and 8. A new action in the table needs
            // its own arm here, or the clock button would be clicked for it.
            wxButton *button = a.command == 16   ? w->cycleButton()
                               : a.command == 17 ? w->instructionButton()
                               : a.command == 8  ? w->startButton()
                                                 : w->clockButton();
            w->click(button);
            // A fault in command 1 means that the action went through and the read after it
            // failed, so the message is about the data and not about the action.
            const std::string expected = f.command == 1 ? readFailed : a.failure;
            EXPECT_EQ(takeMessages(), (std::vector<recorded_message>{{"Error", expected}}));
            // This value was read while connecting. It must outlive the failed request, along with
            // the connected status and the enabled controls.
            EXPECT_EQ(w->irText()->GetValue(), "$1234");
            EXPECT_EQ(w->statusText()->GetValue(), "Conectado");
            EXPECT_TRUE(w->irText()->IsEnabled());
            EXPECT_TRUE(w->wregCheck()->IsEnabled());
            // The window goes on: with the line mended, the next step works.
            board.answerEverything(goodPayload());
            w->click(w->cycleButton());
            EXPECT_TRUE(takeMessages().empty());
        }
    }
}

TEST(FaultsInTheWindow, Connecting) {
    const bytes good = FakeBoard::stateReply(goodPayload());
    const recorded_message loadFailed = {"Error",
                                         "Imposible inicializar el KYR,\r\n¿Está conectado?"};
    const recorded_message initFailed = {"Error", "Imposible inicializar KYR."};
    const recorded_message noLine = {
        "Importante", "Imposible abrir conexión, compruebe que el puerto serie existe."};
    const recorded_message read = {"Error", readFailed};
    // The messages are compared in order. A failed load gives two, first for the load and then for
    // the initialisation, and still leaves the window connected; only silence at the check keeps
    // it disconnected.
    const struct {
        const char *where;
        std::uint8_t command;
        command_script answer;
        std::vector<recorded_message> messages;
        const char *status;
    } cases[] = {
        {"check: silent", 128, {{}, 0, {}}, {noLine}, "Desconectado"},
        {"program: refused", 3, {{0x00}, 0, {}}, {loadFailed, initFailed}, "Conectado"},
        {"program: no closing byte", 3, {{0xF8}, 512, {}}, {loadFailed, initFailed}, "Conectado"},
        {"finish load: silent", 4, {{}, 0, {}}, {loadFailed, initFailed}, "Conectado"},
        {"first cycle: wrong reply", 16, {{0x00}, 0, {}}, {loadFailed, initFailed}, "Conectado"},
        // Both state reads (initialisation, then the connected state) fail on their own.
        {"state read: wrong end",
         1,
         {bytes(good.begin(), good.end() - 1), 0, {}},
         {read, read},
         "Conectado"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        FakeBoard board;
        board.answerEverything(goodPayload());
        // The fault has to be set after the good answers, since answerEverything puts a good
        // answer back for each command, and before the click, since connecting is what is tested
        // here.
        board.script(c.command, c.answer);
        DebuggerWindow w(board.device(), false, 30ms);
        w->click(w->connectButton());
        EXPECT_EQ(takeMessages(), c.messages);
        EXPECT_EQ(utf8(w->statusText()->GetValue()), c.status);
    }
}

// Sources that would hold the window: the box shows the first 20 diagnostics, the window the
// first 1,000 with their count, and a source over 4 MB is not assembled at all, nor read.
TEST(FaultsInTheWindow, HostileSources) {
    temp_dir dir;
    // Writes a source with the given number of faulty lines and returns its path, so it can be
    // used directly in the table below.
    const auto errors = [&](const char *name, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += "LDI R9, 1\n"; // a syntax error a line
        }
        write_file(dir.file(name), text);
        return dir.file(name);
    };
    const std::string huge = dir.file("huge.asm");
    write_file(huge, "");
    // One byte over the limit: 4 × 1,048,576 + 1 = 4,194,305, the size quoted in the expected
    // message. Resizing extends the empty file without writing the contents out.
    std::filesystem::resize_file(huge, (std::uintmax_t(4) << 20) + 1);
    std::string first20;
    for (int i = 1; i <= 20; ++i) {
        first20 += "Line " + std::to_string(i) + ": syntax error.\n";
    }
    // With 300 faulty lines there are 301 diagnostics, as the closing fatal error counts too: the
    // box shows 20 and announces 281 more. With 1,200 the window has 1,001 rows, the last being
    // the count of the rest. An empty box text skips that comparison.
    const struct {
        const char *name;
        std::string source;
        std::string box; // after "Archivo binario NO generado.\n\n\n"
        int rows;        // in the diagnostics window
        std::string lastRow;
        int sourceLines; // in the source view
    } cases[] = {
        {"300 errors", errors("300.asm", 300), first20 + "… y 281 más: véalos en «Diagnósticos»\n",
         301, "fatal error: no binary code was generated", 300},
        {"1,200 errors", errors("1200.asm", 1200), "", 1001, "… y ", 1200},
        {"over 4 MB", huge,
         "El fuente ocupa 4194305 bytes: el depurador no ensambla fuentes de más de 4 MB.\n", 1,
         "El fuente ocupa 4194305 bytes", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DebuggerWindow w("/dev/kyr-none");
        choose(w->asmPicker(), c.source);
        const std::vector<recorded_message> messages = takeMessages();
        // Stops the test here if the message is absent, because the checks below index the first
        // element.
        ASSERT_EQ(messages.size(), 1u);
        const std::string said = "Archivo binario NO generado.\n\n\n";
        ASSERT_EQ(messages[0].text.substr(0, said.size()), said);
        if (!c.box.empty()) {
            EXPECT_EQ(messages[0].text.substr(said.size()), c.box);
        }
        // The case of 300 errors reaches the limit exactly: 3 line breaks in the heading, 20
        // diagnostics and the line with the remainder make 24.
        EXPECT_LE(std::count(messages[0].text.begin(), messages[0].text.end(), '\n'), 24);
        auto *list = static_cast<wxListCtrl *>(w->diagnosticsWindow()->lineList);
        EXPECT_EQ(list->GetItemCount(), c.rows);
        // A search from the end that may only match at position 0 is a test for a prefix, so the
        // expected text can leave out the rest of the row.
        EXPECT_EQ(utf8(list->GetItemText(list->GetItemCount() - 1)).rfind(c.lastRow, 0), 0u);
        EXPECT_EQ(w->sourceView()->sourceLines(), c.sourceLines); // the huge one is not read
    }
}

// The source remembered from the last run comes back only where it is a file the assembler is
// given: a huge one costs nothing at the start.
TEST(FaultsInTheWindow, ARememberedHugeSourceIsNotReopened) {
    temp_dir dir;
    const std::string huge = dir.file("huge.asm");
    write_file(huge, "");
    // The cast comes before the shift because 2 << 30 does not fit in a 32-bit int.
    std::filesystem::resize_file(huge, std::uintmax_t(2) << 30);
    const std::string stored = dir.file("settings.conf");
    {
        // This object lives in its own block so that the settings are flushed and closed before
        // another one opens the same file, as happens between two runs of the program.
        wxFileConfig config("DebugKYR", "KYR", wxString::FromUTF8(stored), wxEmptyString,
                            wxCONFIG_USE_LOCAL_FILE);
        config.Write("fuente", wxString::FromUTF8(huge));
        config.Flush();
    }
    wxFileConfig config("DebugKYR", "KYR", wxString::FromUTF8(stored), wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE);
    DebuggerWindow w("/dev/kyr-none");
    // Restoring must leave no trace of the stored path: no message, an empty picker, no
    // diagnostics window and an empty status bar.
    w.window().rememberSettings(config, false, false);
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_TRUE(w->asmPicker()->GetPath().empty());
    EXPECT_FALSE(w->diagnosticsWindow()->IsShown());
    EXPECT_TRUE(w.window().GetStatusBar()->GetStatusText(0).empty());
}

} // namespace
