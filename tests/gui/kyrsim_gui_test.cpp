// The main window driving kyrsim, the board in software: a short program, started and stepped,
// and a line that another program holds.
#include "board/link_machine.h"
#include "debugger/app/tool_runner.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/kyrsim_board.h"
#include "tests/support/files.h"

namespace {

using namespace std::chrono_literals;

TEST(WithKyrsim, StartAndStepThroughAProgram) {
    kyrsim_board sim;
    temp_dir dir;
    write_file(dir.file("sum.asm"), "LDI R1, 6\nLDI R2, 7\nADD R1, R2\nSTS $82, R1\nSTOP\n");
    ASSERT_EQ(runTool({"kyrasm", dir.file("sum.asm"), dir.file("sum.bin")}), 0);
    const std::string image = read_file(dir.file("sum.bin"));

    DebuggerWindow w(sim.device(), false, 1000ms);
    CodeMemoryImage code{};
    std::copy(image.begin(), image.end(), code.begin());
    w->session().setProgram(code, dir.file("sum.bin"));
    w->click(w->connectButton());
    pumpEvents(20ms);
    ASSERT_TRUE(w->boardReady());
    w->click(w->startButton());
    pumpEvents(50ms);
    EXPECT_TRUE(w->runBar().continueButton->IsEnabled());
    EXPECT_TRUE(w->runBar().cursorButton->IsEnabled());
    EXPECT_FALSE(w->runBar().stopButton->IsEnabled());
    for (int i = 0; i < 4; ++i) {
        w->click(w->instructionButton());
    }
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(w->r0Text()->GetValue(), "$00");
    const auto fields = w->registerFields();
    EXPECT_EQ(fields[12]->GetValue(), "$0D"); // R1 = 6 + 7
    EXPECT_EQ(fields[13]->GetValue(), "$07");
    EXPECT_EQ(w->pcText()->GetValue(), "$04");
    EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(0x82, 0)), "DISP");
    EXPECT_EQ(w->dataImage()[0x82], 0x0D);
}

// Another debugger in the middle of a run holds the line: the message says why it did not open.
TEST(WithKyrsim, APortHeldByAnotherProgramIsSaidSo) {
#ifdef _WIN32
    GTEST_SKIP() << "wine lets a second program open a COM port that one holds; Windows does not";
#endif
    kyrsim_board sim;
    BoardLink other(sim.device());
    ASSERT_TRUE(other.holdPort());
    DebuggerWindow w(sim.device(), false, 1000ms);
    w->click(w->connectButton());
    const std::vector<recorded_message> messages = takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Imposible abrir conexión, compruebe que el puerto serie "
                                "existe.\n\nPuerto en uso por otro programa.");
    other.releasePort();
    w->click(w->connectButton());
    EXPECT_TRUE(w->boardReady());
}

// While one window is connected, a second one is refused with a message and sends nothing; a
// program that takes no claim and runs its own between two steps is found out by the next one:
// the status line says so, the window is disconnected until "Conectar".
TEST(WithKyrsim, AnotherDebuggerAndAnotherProgramAreSaidSo) {
    kyrsim_board sim;
    temp_dir dir;
    write_file(dir.file("sum.asm"), "LDI R1, 6\nLDI R2, 7\nADD R1, R2\nSTS $82, R1\nSTOP\n");
    write_file(dir.file("other.asm"), "LDI R5, 9\nSTOP\n");
    ASSERT_EQ(runTool({"kyrasm", dir.file("sum.asm"), dir.file("sum.bin")}), 0);
    ASSERT_EQ(runTool({"kyrasm", dir.file("other.asm"), dir.file("other.bin")}), 0);
    const std::string image = read_file(dir.file("sum.bin"));
    const std::string otherImage = read_file(dir.file("other.bin"));

    CodeMemoryImage code{};
    std::copy(image.begin(), image.end(), code.begin());
    DebuggerWindow w(sim.device(), false, 1000ms);
    w->session().setProgram(code, dir.file("sum.bin"));
    w->click(w->connectButton());
    ASSERT_TRUE(w->boardReady());
    {
        DebuggerWindow second(sim.device(), false, 1000ms);
        second->session().setProgram(code, dir.file("sum.bin"));
        second->click(second->connectButton());
        EXPECT_EQ(takeMessages(), (std::vector<recorded_message>{
                                      {"Importante", "La placa está en uso por otro depurador"}}));
        EXPECT_EQ(second->statusText()->GetValue(), "Desconectado");
    }
    w->click(w->startButton());
    w->click(w->instructionButton());
    EXPECT_EQ(w->registerFields()[12]->GetValue(), "$06");

    BoardLink link(sim.device());
    LinkMachine other(link);
    ASSERT_EQ(
        other.loadMemories(reinterpret_cast<const std::uint8_t *>(otherImage.data()), nullptr), 0);
    ASSERT_EQ(other.reset(), 0);
    ASSERT_EQ(other.start(), 0);
    RunTally tally;
    DataMemoryImage data;
    StateRecord record;
    ASSERT_EQ(other.runToStop(100, tally, data, record), 0);

    w->click(w->instructionButton());
    EXPECT_TRUE(takeMessages().empty()) << "said in the status line";
    EXPECT_EQ(utf8(w.window().GetStatusBar()->GetStatusText(0)),
              "La placa ha sido usada por otro programa: vuelva a conectar");
    EXPECT_EQ(w->statusText()->GetValue(), "Desconectado");
    EXPECT_FALSE(w->instructionButton()->IsEnabled());
    EXPECT_EQ(w->registerFields()[12]->GetValue(), "$06") << "our last state, not the other's";
    EXPECT_EQ(w->registerFields()[16]->GetValue(), "$00"); // R5

    w->click(w->connectButton());
    EXPECT_EQ(w->statusText()->GetValue(), "Conectado");
    EXPECT_TRUE(w->boardReady());
}

} // namespace
