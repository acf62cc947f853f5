// A new user's first session, end to end: the real window, the real tools on the search path
// and, as the board, kyrsim on its pseudo-terminal or the board built into the debugger.
#include "debugger/datapath/ventana_imagen.h"
#include "present/datapath/datapath_picture.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/kyrsim_board.h"
#include "tests/support/files.h"

namespace {

using namespace std::chrono_literals;

Rgb regionColour(const VentanaImagen *window, std::size_t region) {
    static const RegionIndex index(datapathPixels, datapathWidth, datapathHeight);
    const std::uint32_t offset = index.pixelsOf(region).front();
    const unsigned char *data = window->shownPicture().GetData();
    return {data[offset], data[offset + 1], data[offset + 2]};
}

std::string field(wxTextCtrl *text) {
    return utf8(text->GetValue());
}

enum class board_kind { kyrsim, builtin };

class Journey : public testing::TestWithParam<board_kind> {};

TEST_P(Journey, AssembleConnectStepEditAndSave) {
    std::unique_ptr<kyrsim_board> sim;
    std::string device = BoardLink::builtinDevice;
    if (GetParam() == board_kind::kyrsim) {
        sim = std::make_unique<kyrsim_board>();
        device = sim->device();
    }
    DebuggerWindow w(device, true, 1000ms);
    const Rgb green = {0, 255, 0}, black = {0, 0, 0};

    // Choose the example's source: it is assembled and listed.
    choose(w->asmPicker(), EXAMPLES_DIR "/multiply.asm");
    auto messages = takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Archivo binario GENERADO.\n\n\n");
    EXPECT_EQ(utf8(w->listingGrid()->GetCellValue(0, 0)), "LDI R1, $06");

    w->click(w->connectButton());
    ASSERT_TRUE(w->boardReady());
    w->click(w->startButton());
    EXPECT_EQ(w->microInstructionLabel()->GetLabel(), "IR<-CODE_MEM[PC];PC<-PC+1;");

    w->click(w->instructionButton()); // LDI R1, 6
    const auto fields = w->registerFields();
    EXPECT_EQ(field(fields[12]), "$06");
    EXPECT_EQ(w->highlightedRow(), 1);
    EXPECT_EQ(regionColour(w->datapathWindow(), 6), green);  // W (IR)
    EXPECT_EQ(regionColour(w->datapathWindow(), 16), green); // I (PC)
    EXPECT_EQ(regionColour(w->datapathWindow(), 10), black); // W (AC)

    w->click(w->cycleButton()); // fetch LDI R2, 7: next, AC takes the immediate
    EXPECT_EQ(w->microInstructionLabel()->GetLabel(), "AC<-RESULT;");
    EXPECT_EQ(regionColour(w->datapathWindow(), 1), green);  // INM
    EXPECT_EQ(regionColour(w->datapathWindow(), 23), green); // bus B carries the immediate
    EXPECT_EQ(regionColour(w->datapathWindow(), 10), green); // W (AC)
    EXPECT_EQ(field(w->irText()), "$FA07");

    // After STOP the control unit waits: no signal active.
    const auto waiting = [&] {
        const StateRecord &r = w->stateRecord();
        return (r[record_byte::SIGNALS_1] | r[record_byte::SIGNALS_2] |
                r[record_byte::SIGNALS_3]) == 0;
    };
    int steps = 0;
    while (!waiting() && steps++ < 200) {
        w->click(w->instructionButton());
    }
    ASSERT_LT(steps, 200) << "STOP never reached";
    EXPECT_EQ(w->microInstructionLabel()->GetLabel(), "");
    EXPECT_EQ(field(fields[14]), "$2A"); // R3 = 6 x 7
    EXPECT_EQ(field(fields[13]), "$00");
    EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(0x82, 0)), "DISP");
    EXPECT_EQ(w->dataImage()[0x82], 0x2A);

    // An edit goes to the board: the next state read brings it back from there.
    w->dataGrid()->SetCellValue(0x10, 0, "5a");
    wxGridEvent edit(w->dataGrid()->GetId(), wxEVT_GRID_CELL_CHANGED, w->dataGrid(), 0x10, 0);
    w->dataGrid()->GetEventHandler()->ProcessEvent(edit);
    w->click(w->cycleButton());
    EXPECT_EQ(w->dataImage()[0x10], 0x5A);
    EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(0x10, 1)), "90");

    temp_dir dir;
    nextSavePath() = wxString::FromUTF8(dir.file("memoria"));
    w->click(w->saveDataButton());
    const std::string saved = read_file(dir.file("memoria.bin"));
    ASSERT_EQ(saved.size(), 256u);
    EXPECT_EQ(saved, std::string(w->dataImage().begin(), w->dataImage().end()));
    EXPECT_EQ(static_cast<unsigned char>(saved[0x82]), 0x2A);
    EXPECT_EQ(takeMessages().size(), 1u); // the save dialog, nothing else
}

INSTANTIATE_TEST_SUITE_P(Boards, Journey, testing::Values(board_kind::kyrsim, board_kind::builtin),
                         [](const testing::TestParamInfo<board_kind> &info) {
                             return info.param == board_kind::kyrsim ? "kyrsim" : "builtin";
                         });

} // namespace
