// The built-in board's panel, opened from the menu "Placa": its switches and buttons reach the
// program, while the free clock runs and during a run, its LEDs follow the display, its rate
// sets the clock's.
#include "debugger/windows/board_panel.h"
#include "sim/simulated_board.h"
#include "tests/gui/gui_support.h"

#include <wx/menu.h>

namespace {

using namespace std::chrono_literals;

PanelPlaca *openPanel(Interfaz_Debug &frame) {
    wxMenuBar *bar = frame.GetMenuBar();
    if (bar == nullptr) {
        ADD_FAILURE() << "no menu bar";
        return nullptr;
    }
    const int menu = bar->FindMenu("Placa");
    if (menu == wxNOT_FOUND) {
        ADD_FAILURE() << "no menu Placa";
        return nullptr;
    }
    wxCommandEvent chosen(wxEVT_MENU, bar->GetMenu(menu)->FindItemByPosition(0)->GetId());
    frame.GetEventHandler()->ProcessEvent(chosen);
    for (wxWindow *child : frame.GetChildren()) {
        if (auto *panel = dynamic_cast<PanelPlaca *>(child)) {
            return panel;
        }
    }
    ADD_FAILURE() << "the menu opened no panel";
    return nullptr;
}

void setBits(wxCheckBox *const *boxes, std::uint8_t value, const DebuggerWindowAccess &w) {
    for (int bit = 0; bit < 8; ++bit) {
        if (boxes[bit]->GetValue() != (((value >> bit) & 1) != 0)) {
            w.clickCheck(boxes[bit]);
        }
    }
}

TEST(BoardPanel, InputsDisplayAndClockRate) {
    DebuggerWindow w(BoardLink::builtinDevice);
    PanelPlaca *panel = openPanel(w.window());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(panel->rateControl()->GetValue(), 1000);

    choose(w->asmPicker(), EXAMPLES_DIR "/switches.asm");
    ASSERT_EQ(takeMessages().size(), 1u);
    w->click(w->connectButton());
    ASSERT_TRUE(w->boardReady());
    w->click(w->startButton());

    std::array<wxCheckBox *, 8> switches{}, buttons{};
    for (int bit = 0; bit < 8; ++bit) {
        switches[bit] = panel->switchBox(bit);
        buttons[bit] = panel->buttonBox(bit);
    }
    setBits(switches.data(), 0x15, *w);
    w->click(w->clockButton()); // "Habilitar Reloj": the program copies the switches
    ASSERT_TRUE(w->clockRunning());
    const std::array<std::uint8_t, 2> copied = {0x15, 0x2A};
    pumpEvents(2s, [&] { return panel->displayLeds()->bytes() == copied; });
    EXPECT_EQ(panel->displayLeds()->bytes(), copied);

    setBits(buttons.data(), 0x01, *w); // a button lets the program stop
    pumpEvents(300ms);
    w->click(w->clockButton()); // "Deshabilitar Reloj": the state is read
    EXPECT_FALSE(w->clockRunning());
    EXPECT_EQ(w->dataImage()[0x80], 0x15);
    EXPECT_EQ(w->dataImage()[0x81], 0x01);
    const auto &record = w->stateRecord();
    EXPECT_EQ(record[record_byte::SIGNALS_1] | record[record_byte::SIGNALS_2] |
                  record[record_byte::SIGNALS_3],
              0)
        << "the program did not reach STOP";

    panel->rateControl()->SetValue(0);
    wxSpinEvent spun(wxEVT_SPINCTRL, panel->rateControl()->GetId());
    panel->rateControl()->GetEventHandler()->ProcessEvent(spun);
    EXPECT_EQ(w->builtinBoardHz(), 0u);

    panel->Close();
    EXPECT_FALSE(panel->IsShown()); // hidden, kept with its settings
    EXPECT_EQ(openPanel(w.window()), panel);
    EXPECT_EQ(panel->rateControl()->GetValue(), 0);
    takeMessages();
}

// The panel and a run's thread reach the board at once: the inputs get to the running program.
TEST(BoardPanel, InputsReachAProgramThatRuns) {
    DebuggerWindow w(BoardLink::builtinDevice);
    PanelPlaca *panel = openPanel(w.window());
    ASSERT_NE(panel, nullptr);
    choose(w->asmPicker(), EXAMPLES_DIR "/switches.asm");
    takeMessages();
    w->click(w->connectButton());
    ASSERT_TRUE(w->boardReady());
    w->click(w->startButton());
    w->command(continueId);
    pumpEvents(100ms);
    ASSERT_TRUE(w->running());

    std::array<wxCheckBox *, 8> switches{}, buttons{};
    for (int bit = 0; bit < 8; ++bit) {
        switches[bit] = panel->switchBox(bit);
        buttons[bit] = panel->buttonBox(bit);
    }
    setBits(switches.data(), 0x15, *w);
    const std::array<std::uint8_t, 2> copied = {0x15, 0x2A};
    pumpEvents(2s, [&] { return panel->displayLeds()->bytes() == copied; });
    EXPECT_EQ(panel->displayLeds()->bytes(), copied);
    setBits(buttons.data(), 0x01, *w); // the program stops
    pumpEvents(5s, [&] { return !w->running(); });
    EXPECT_EQ(w->run().lastEnd(), RunEnd::halted);
    EXPECT_EQ(w->dataImage()[0x83], 0x2A);
    EXPECT_TRUE(takeMessages().empty());
}

} // namespace
