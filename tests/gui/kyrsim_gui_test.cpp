// The main window driving kyrsim, the board in software: a short program, started and stepped.
#include "gui_support.h"
#include "kyrsim_board.h"
#include "support/files.h"
#include "tool_runner.h"

namespace {

using namespace std::chrono_literals;

TEST(WithKyrsim, StartAndStepThroughAProgram) {
    kyrsim_board sim;
    temp_dir dir;
    write_file(dir.file("sum.asm"), "LDI R1, 6\nLDI R2, 7\nADD R1, R2\nSTS $82, R1\nSTOP\n");
    ASSERT_EQ(runTool({"kyrasm", dir.file("sum.asm"), dir.file("sum.bin")}), 0);
    const std::string image = read_file(dir.file("sum.bin"));

    DebuggerWindow w(sim.device(), false, 1000ms);
    std::copy(image.begin(), image.end(), w->codeImage().begin());
    w->click(w->connectButton());
    pumpEvents(20ms);
    ASSERT_TRUE(w->boardReady());
    w->click(w->startButton());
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

} // namespace
