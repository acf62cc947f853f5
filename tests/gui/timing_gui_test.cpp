// "Cronograma" on the built-in board: it holds the run cycle by cycle, a click on a cycle goes
// back to it, and its export is the VCD kyrrun writes of the same run.
#include "debugger/windows/timing_window.h"
#include "tests/gui/gui_support.h"
#include "tests/support/run_process.h"

#include <wx/uiaction.h>

#include <filesystem>
#include <iterator>

namespace {

using namespace std::chrono_literals;

// The window after multiply.asm ran to its STOP from "Activar Start".
TimingWindow &afterMultiply(DebuggerWindow &w) {
    choose(w->asmPicker(), EXAMPLES_DIR "/multiply.asm");
    pumpEvents(20ms);
    w->click(w->connectButton());
    w->click(w->startButton());
    takeMessages(); // the assembler's
    w->command(timingId);
    auto *timing = dynamic_cast<TimingWindow *>(wxWindow::FindWindowByName("cronograma"));
    EXPECT_NE(timing, nullptr);
    EXPECT_TRUE(timing->IsShown());
    w->command(continueId);
    pumpEvents(10s, [&] { return !w->running(); });
    pumpEvents(100ms);
    return *timing;
}

TEST(TimingWindow, AClickOnACycleStepsBackToIt) {
    DebuggerWindow w(BoardLink::builtinDevice);
    TimingWindow &timing = afterMultiply(w);
    ASSERT_EQ(timing.cycles().size(), 118u); // 117 cycles and the state before them
    EXPECT_TRUE(timing.cycles().back().current);
    timing.Raise();
    pumpEvents(200ms);

    // Inside an instruction, where the history keeps no state of its own, then at the start of
    // one: the machine is put back as the diagram showed it.
    for (const std::size_t cycle : {std::size_t(50), std::size_t(12)}) {
        SCOPED_TRACE(cycle);
        const TimedCycle shown = timing.cycles()[cycle];
        EXPECT_EQ(shown.into > 0, cycle == 50);
        const wxPoint at = timing.plot()->ClientToScreen(timing.showCycle(cycle));
        wxUIActionSimulator mouse;
        mouse.MouseMove(at);
        pumpEvents(50ms);
        mouse.MouseClick();
        pumpEvents(2s, [&] { return w->run().cycles() == shown.state.cycle; });
        EXPECT_EQ(w->run().cycles(), shown.state.cycle);
        EXPECT_EQ(w->stateRecord(), shown.state.record);
        EXPECT_EQ(w->dataImage(), shown.state.data);
        // What came after is forgotten: the cycle gone back to is the current one, and last.
        ASSERT_EQ(timing.cycles().size(), cycle + 1);
        EXPECT_TRUE(timing.cycles().back().current);
    }
    EXPECT_EQ(takeMessages(), std::vector<recorded_message>{});
}

// Everything after the $version line, which names the program that wrote it.
std::string afterVersion(const std::string &vcd) {
    const std::size_t end = vcd.find('\n');
    EXPECT_EQ(vcd.compare(0, 9, "$version "), 0);
    return end == std::string::npos ? vcd : vcd.substr(end + 1);
}

TEST(TimingWindow, ExportIsKyrrunsWaveformOfTheRun) {
    DebuggerWindow w(BoardLink::builtinDevice);
    TimingWindow &timing = afterMultiply(w);
    temp_dir dir;
    const std::string mine = dir.file("cronograma.vcd"), theirs = dir.file("kyrrun.vcd");
    write_file(mine, "an old file");
    nextSavePath() = wxString::FromUTF8(dir.file("cronograma")); // the extension is added
    w.window().Raise();
    wxCommandEvent press(wxEVT_BUTTON, timing.exportButton()->GetId());
    press.SetEventObject(timing.exportButton());
    timing.exportButton()->GetEventHandler()->ProcessEvent(press);
    takeMessages(); // the save dialog's question

    const process_result run =
        run_process({KYRRUN_PATH, "--vcd", theirs, EXAMPLES_DIR "/multiply.asm"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(afterVersion(read_file(mine)), afterVersion(read_file(theirs)));
    EXPECT_EQ(read_file(mine).rfind("$version DebugKYR ", 0), 0u);
    // Written beside the old file and renamed over it: nothing else is left in the folder.
    const auto files = std::distance(std::filesystem::directory_iterator(dir.path()),
                                     std::filesystem::directory_iterator());
    EXPECT_EQ(files, 2);
}

} // namespace
