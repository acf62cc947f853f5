// The main window driving a scripted board on a pseudo-terminal.
#include "tests/gui/gui_support.h"
#include "tests/support/fake_board.h"

#include <wx/settings.h>

#include <numeric>

namespace {

using namespace std::chrono_literals;

// Drives the debugger's main window through its own controls while a FakeBoard answers in place of
// the hardware, with replies scripted per command byte. A typical test prepares the replies,
// builds a window on the fake device, connects, clears the recorded traffic, clicks a button, and
// then compares the bytes received, the messages shown and the state of the widgets. The order
// matters: connecting already sends commands and reads the state, so replies wanted at that point
// must be set beforehand, and traffic must be cleared before a later command is checked alone. The
// expected messages are compared whole, title and text.
const recorded_message cannotOpen = {
    "Importante", "Imposible abrir conexión, compruebe que el puerto serie existe."};
// With no such device at all, the message points to the built-in board.
const recorded_message noSuchDevice = {
    "Importante", "Imposible abrir conexión, compruebe que el puerto serie existe.\n\nSin placa: "
                  "escriba sim en «Puerto Serie:» para usar la placa integrada."};
const recorded_message heldByAnother = {
    "Importante", "Imposible abrir conexión, compruebe que el puerto serie existe.\n\nPuerto en "
                  "uso por otro programa."};
const recorded_message wrongReply = {"Importante",
                                     "Paquete recibido distinto del esperado, ¿Está Realmente el "
                                     "KYR en el puerto serie especificado?."};
// A refused program load shows this message and then initialiseFailed, in that order.
const recorded_message loadRefused = {"Error", "Imposible inicializar el KYR,\r\n¿Está conectado?"};
const recorded_message initialiseFailed = {"Error", "Imposible inicializar KYR."};
const recorded_message readFailed = {"Error",
                                     "Error obteniendo datos del KYR, datos no actualizados."};

// Joins the parts in order, so that expected traffic can be written as short command lists with
// whole memory images between them.
bytes concat(std::initializer_list<bytes> parts) {
    bytes all;
    for (const bytes &p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// A state payload: data memory counting up, then the given record.
bytes payloadWith(const StateRecord &record) {
    bytes payload(256 + record.size());
    // Cell n holds the value n, so a displayed cell can be checked from its address alone: cell
    // 0x10 must read 16.
    std::iota(payload.begin(), payload.begin() + 256, 0);
    std::copy(record.begin(), record.end(), payload.begin() + 256);
    return payload;
}

// Clicks the connect button, then handles events for 20 ms so that work the click left queued is
// done before the caller checks anything.
void connect(DebuggerWindow &w) {
    w->click(w->connectButton());
    pumpEvents(20ms);
}

TEST(Connecting, RepliesToTheCheck) {
    // One way the first exchange can end. The expected status also decides whether the buttons,
    // the timer and boardReady() must be on.
    struct connect_case {
        const char *name;
        bool device;
        bool held; // by another program
        command_script check;
        std::vector<recorded_message> messages;
        const char *status;
    };
    // An empty reply list stands for a board that stays silent. Of the replies tried here, 0xFF is
    // accepted as the board's presence, while 0xF8 is an answer but the wrong one, and so has its
    // own message.
    const connect_case cases[] = {
        {"no device", false, false, {{0xFF}, 0, {}}, {noSuchDevice}, "Desconectado"},
        {"silent board", true, false, {{}, 0, {}}, {cannotOpen}, "Desconectado"},
        {"port held by another program",
         true,
         true,
         {{0xFF}, 0, {}},
         {heldByAnother},
         "Desconectado"},
        {"0xF8 to 128", true, false, {{0xF8}, 0, {}}, {wrongReply}, "Desconectado"},
        {"board present", true, false, {{0xFF}, 0, {}}, {}, "Conectado"},
    };
    for (const connect_case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeBoard board;
        board.script(128, c.check);
        // In the "no device" case the fake board still exists, but the window is given another
        // path, so its script plays no part.
        DebuggerWindow w(c.device ? board.device() : "/dev/kyr-none");
        // Declared outside the condition so that a held port stays held during the click and the
        // checks below.
        BoardLink other(board.device());
        if (c.held) {
            // If the port could not be held, the case would only repeat an ordinary connection, so
            // the test stops here.
            ASSERT_TRUE(other.holdPort());
        }
        connect(w);
        // Comparing the whole list also catches an extra message, and in the "board present" case
        // any message at all.
        EXPECT_EQ(takeMessages(), c.messages);
        EXPECT_EQ(utf8(w->statusText()->GetValue()), c.status);
        const bool connected = std::string(c.status) == "Conectado";
        EXPECT_EQ(w->boardReady(), connected);
        EXPECT_EQ(w->presenceTimer().IsRunning(), connected);
        for (wxButton *b :
             {w->startButton(), w->cycleButton(), w->instructionButton(), w->clockButton()}) {
            EXPECT_EQ(b->IsEnabled(), connected);
        }
    }
}

// The check is left unscripted and passes; only the load command, 3, is answered with 0x00. The
// link and the loaded program are separate states: the window says "Conectado" and enables its
// buttons, yet boardReady() stays false.
TEST(Connecting, BoardRefusingTheLoad) {
    FakeBoard board;
    board.script(3, {{0x00}, 0, {}});
    DebuggerWindow w(board.device());
    connect(w);
    EXPECT_EQ(takeMessages(), (std::vector<recorded_message>{loadRefused, initialiseFailed}));
    EXPECT_EQ(w->statusText()->GetValue(), "Conectado");
    EXPECT_FALSE(w->boardReady());
    EXPECT_EQ(w->clockButton()->GetLabel(), "Habilitar Reloj");
    EXPECT_TRUE(w->cycleButton()->IsEnabled());
}

TEST(Connecting, BytesSentWithAndWithoutData) {
    FakeBoard board;
    // The tests that read logLines() pass true as the second argument.
    DebuggerWindow w(board.device(), true);
    CodeMemoryImage code{};
    // Counting values make neighbouring cells differ, so a lost or shifted byte shows up in the
    // comparison.
    std::iota(code.begin(), code.end(), 3);
    w->session().setProgram(code, "counting.bin");
    const bytes program(w->codeImage().begin(), w->codeImage().end());
    connect(w);
    // The initialisation reads the state, and so does entering the connected state.
    EXPECT_EQ(board.received(), concat({{128, 32, 3}, program, {4, 16, 1, 1}}));
    EXPECT_TRUE(w->boardReady());

    DataMemoryImage data{};
    data.fill(0x5A);
    w->session().disconnect(); // a data file chosen meanwhile is sent with the program
    w->session().setData(data);
    board.clearReceived();
    connect(w);
    // The traffic differs from the first connection only by the 2 and the 256 data bytes that
    // follow it, placed after the program and before the 4.
    EXPECT_EQ(board.received(),
              concat({{128, 32, 3}, program, {2}, bytes(256, 0x5A), {4, 16, 1, 1}}));
    const auto lines = w->logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        wxString::FromUTF8("Interfaz_Debug: Se envia posición datos.")),
              lines.end());
    EXPECT_TRUE(takeMessages().empty());
}

// A silent board is dropped; the program and its pickers stay, so that once the board is back
// one "Conectar" loads it again.
TEST(Connecting, PresenceCheckDropsASilentBoard) {
    FakeBoard board;
    DebuggerWindow w(board.device());
    w->binPicker()->SetPath("/tmp/program.bin");
    w->asmPicker()->SetPath("/tmp/program.asm");
    connect(w);
    // Without a real connection first, the wait below would find "Desconectado" at once and prove
    // nothing about the drop.
    ASSERT_EQ(w->statusText()->GetValue(), "Conectado");
    // The board goes silent only for 128, the same command that connecting uses as its check.
    board.script(128, {{}, 0, {}});
    // Nothing is clicked here, so the change must come from the window's own periodic check; the
    // wait allows it up to 4 s.
    pumpEvents(4s, [&] { return w->statusText()->GetValue() == "Desconectado"; });
    EXPECT_EQ(w->statusText()->GetValue(), "Desconectado");
    EXPECT_FALSE(w->boardReady());
    EXPECT_EQ(utf8(w->binPicker()->GetPath()), "/tmp/program.bin");
    EXPECT_EQ(utf8(w->asmPicker()->GetPath()), "/tmp/program.asm");
    EXPECT_FALSE(w->cycleButton()->IsEnabled());
    EXPECT_TRUE(w->connectButton()->IsEnabled());
    EXPECT_TRUE(w->listingGrid()->IsEnabled());
    EXPECT_FALSE(w->presenceTimer().IsRunning());
    // Losing the board this way is reported by the status text alone, with no message box.
    EXPECT_TRUE(takeMessages().empty());
    board.script(128, {{0xFF}, 0, {}});
    connect(w);
    EXPECT_EQ(w->statusText()->GetValue(), "Conectado");
    EXPECT_TRUE(w->boardReady());
    EXPECT_TRUE(takeMessages().empty());
}

TEST(ClockAndSteps, ClockOnAndOff) {
    FakeBoard board;
    DebuggerWindow w(board.device());
    connect(w);
    // Drops the traffic of the connection, so that each comparison below sees one click's bytes.
    board.clearReceived();

    w->click(w->clockButton());
    EXPECT_TRUE(w->clockRunning());
    EXPECT_EQ(w->clockButton()->GetLabel(), "Deshabilitar Reloj");
    EXPECT_FALSE(w->irText()->IsEnabled());
    EXPECT_FALSE(w->dataGrid()->IsEnabled());
    // No 1 follows the 64: the state is not read when the clock is switched on, and the views are
    // disabled instead.
    EXPECT_EQ(board.received(), bytes{64});

    board.clearReceived();
    w->click(w->startButton());
    // Start while the clock runs is sent alone; with the clock stopped, further down, the same
    // button sends 8 and then 1.
    EXPECT_EQ(board.received(), bytes{8});
    EXPECT_FALSE(w->irText()->IsEnabled());

    board.clearReceived();
    w->click(w->clockButton());
    EXPECT_FALSE(w->clockRunning());
    EXPECT_EQ(w->clockButton()->GetLabel(), "Habilitar Reloj");
    EXPECT_TRUE(w->irText()->IsEnabled());
    EXPECT_TRUE(w->dataGrid()->IsEnabled());
    // Switching the clock off sends 17, the same command as an instruction step, and then reads
    // the state to refresh the views.
    EXPECT_EQ(board.received(), (bytes{17, 1}));

    board.clearReceived();
    w->click(w->startButton());
    EXPECT_EQ(board.received(), (bytes{8, 1}));
    EXPECT_TRUE(takeMessages().empty());
}

TEST(ClockAndSteps, StepsStopARunningClock) {
    FakeBoard board;
    DebuggerWindow w(board.device());
    connect(w);
    // Each pass needs the clock stopped at its start, because the clock button toggles. The step
    // of the previous pass has seen to that.
    for (wxButton *step : {w->instructionButton(), w->cycleButton()}) {
        w->click(w->clockButton());
        ASSERT_TRUE(w->clockRunning());
        board.clearReceived();
        w->click(step);
        EXPECT_FALSE(w->clockRunning());
        EXPECT_EQ(w->clockButton()->GetLabel(), "Habilitar Reloj");
        EXPECT_TRUE(w->irText()->IsEnabled());
        // The step command itself stops the clock: 16 for a cycle or 17 for an instruction, then
        // the state read, with no separate command to switch the clock off.
        EXPECT_EQ(board.received(),
                  (bytes{static_cast<std::uint8_t>(step == w->cycleButton() ? 16 : 17), 1}));
    }
}

TEST(ClockAndSteps, RefusedCommandsShowTheirMessage) {
    struct refusal {
        const char *name;
        std::uint8_t command;
        bool clockRunningBefore;
        const char *message;
    };
    // "clock off" and "instruction" both send 17; the button pressed and the clock's state before
    // it decide which message is due.
    const refusal cases[] = {
        {"clock on", 64, false, "Imposible habilitar el reloj del KYR,\r\n¿Está conectado?"},
        {"clock off", 17, true, "Imposible deshabilitar el reloj del KYR,\r\n¿Está conectado?"},
        {"instruction", 17, false, "Imposible dejecutar una instrucción,\r\n¿Está conectado?"},
        {"cycle", 16, false, "Imposible dejecutar un ciclo de reloj,\r\n¿Está conectado?"},
        {"start", 8, false, "Imposible activar start del KYR,\r\n¿Está conectado?"},
    };
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.name);
        FakeBoard board;
        DebuggerWindow w(board.device());
        connect(w);
        // The clock is started while the board still answers normally, and before the label is
        // saved, so the label below is that of a running clock.
        if (c.clockRunningBefore) {
            w->click(w->clockButton());
        }
        const wxString label = w->clockButton()->GetLabel();
        board.script(c.command, {{}, 0, {}});
        board.clearReceived();
        const std::string name = c.name;
        // Both clock cases fall through to the clock button, whose action depends on whether the
        // clock is running.
        wxButton *button = name == "instruction" ? w->instructionButton()
                           : name == "cycle"     ? w->cycleButton()
                           : name == "start"     ? w->startButton()
                                                 : w->clockButton();
        w->click(button);
        EXPECT_EQ(takeMessages(), (std::vector<recorded_message>{{"Error", c.message}}));
        EXPECT_EQ(w->clockRunning(), c.clockRunningBefore);
        EXPECT_EQ(w->clockButton()->GetLabel(), label);
        // A refused command is not followed by a state read, so no 1 appears after it.
        EXPECT_EQ(board.received(), bytes{c.command});
    }
}

// A record whose values can be traced to the fields: bytes 0 to 7 hold 0x10 to 0x17 and fill the
// last eight fields, while byte 13 appears second as "$07".
StateRecord sampleRecord() {
    StateRecord r{};
    for (unsigned i = 0; i < 8; ++i) {
        r[i] = static_cast<std::uint8_t>(0x10 + i);
    }
    r[8] = 0xA1;
    r[9] = 0xB2;
    r[10] = 0xC3;
    r[11] = 0xD4;
    r[12] = 0x0A;
    r[13] = 0x07; // PC
    r[14] = 0xFE;
    r[15] = 0x15;
    r[16] = 0x16;
    r[17] = 0x05;
    // The two halves are shown as one field, high byte first: 0x12 and 0x34 give "$1234".
    r[record_byte::IR_HIGH] = 0x12;
    r[record_byte::IR_LOW] = 0x34;
    r[record_byte::SIGNALS_1] = 0x09; // Wir, Ipc: IR<-CODE_MEM[PC];PC<-PC+1;
    r[record_byte::SIGNALS_3] = 0x30; // bits 5-4: not interpreted
    r[25] = 0x77;
    return r;
}

TEST(StateDisplay, FieldsChecksSentenceAndListingMark) {
    FakeBoard board;
    // Set before connecting, because the reads made while connecting are what fill the views.
    board.answerEverything(payloadWith(sampleRecord()));
    DebuggerWindow w(board.device(), true);
    connect(w);
    // In the order of registerFields(), which is not the record's: after IR come bytes 13, 16, 15,
    // 14, 17, 12, 10, 8, 9 and 11, then 0 to 7.
    const std::vector<std::string> expected = {"$1234", "$07", "$16", "$15", "$FE", "$05", "$0A",
                                               "$C3",   "$A1", "$B2", "$D4", "$10", "$11", "$12",
                                               "$13",   "$14", "$15", "$16", "$17"};
    const auto fields = w->registerFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(utf8(fields[i]->GetValue()), expected[i]) << i;
    }
    const auto checks = w->checks();
    for (wxCheckBox *check : checks) {
        // SIGNALS_1 is 0x09, which sets just Wir and Ipc; the other boxes must be clear and black,
        // even with 0x30 in SIGNALS_3.
        const bool on = check == w->ipcCheck() || check->GetLabel() == "Wir";
        EXPECT_EQ(check->GetValue(), on) << check->GetLabel();
        EXPECT_EQ(check->GetForegroundColour(), on ? *wxRED : *wxBLACK) << check->GetLabel();
    }
    EXPECT_EQ(w->microInstructionLabel()->GetLabel(), "IR<-CODE_MEM[PC];PC<-PC+1;");
    EXPECT_EQ(
        w->logLines().front(),
        wxString::FromUTF8("Interfaz_Debug: Micro-Operación actual: IR<-CODE_MEM[PC];PC<-PC+1;"));
    // The record shows a fetch: the PC's row is marked.
    EXPECT_EQ(w->highlightedRow(), 7);
    EXPECT_EQ(w->listingGrid()->GetCellBackgroundColour(7, 0), wxColour(255, 197, 0));
    // Column 0 shows the address in hexadecimal and column 1 the value in decimal, while cells
    // such as 0x80 and 0x83 carry names.
    EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(0x10, 0)), "10");
    EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(0x10, 1)), "16");
    EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(0x80, 0)), "SW");
    EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(0x83, 1)), "DISP");

    // No fetch in this micro-instruction: the mark stays where it is, and moves at the next.
    StateRecord fetchAt9 = sampleRecord();
    // The signals still describe a fetch, so the mark must move from row 7 to row 9 and row 7 must
    // turn white again.
    fetchAt9[13] = 9;
    board.answerEverything(payloadWith(fetchAt9));
    w->click(w->cycleButton());
    EXPECT_EQ(w->highlightedRow(), 9);
    EXPECT_EQ(w->listingGrid()->GetCellBackgroundColour(7, 0), wxColour(255, 255, 255));
    StateRecord noFetch = sampleRecord();
    // A mark that followed the PC whatever the signals would jump to row 32 here; it has to stay
    // on row 9.
    noFetch[13] = 0x20;
    noFetch[record_byte::SIGNALS_1] = 0x44;
    board.answerEverything(payloadWith(noFetch));
    w->click(w->cycleButton());
    EXPECT_EQ(w->highlightedRow(), 9);
    EXPECT_EQ(w->microInstructionLabel()->GetLabel(), "MAR<-PC;");
    EXPECT_TRUE(takeMessages().empty());
}

TEST(StateDisplay, EmptySentenceWritesNoLogLine) {
    FakeBoard board;
    DebuggerWindow w(board.device(), true);
    connect(w);
    // Counted after connecting, whose own log lines would otherwise hide whether the step adds
    // one.
    const std::size_t lines = w->logLines().size();
    w->click(w->cycleButton());
    EXPECT_EQ(w->microInstructionLabel()->GetLabel(), "");
    EXPECT_EQ(w->logLines().size(), lines);
}

TEST(StateDisplay, FailedReadKeepsTheViewsAndEnablesThem) {
    FakeBoard board;
    board.answerEverything(payloadWith(sampleRecord()));
    DebuggerWindow w(board.device());
    connect(w);
    bytes cut = FakeBoard::stateReply(payloadWith(StateRecord{}));
    // Leaves 262 bytes: one leading byte, the whole data memory and only 5 bytes of the record, so
    // the reply breaks off after much of it has arrived.
    cut.resize(1 + 256 + 5);
    // Only the state read, 1, is cut short; the cycle command before it still succeeds, hence a
    // single message.
    board.script(1, {cut, 0, {}});
    w->click(w->cycleButton());
    EXPECT_EQ(takeMessages(), std::vector<recorded_message>{readFailed});
    // The cut reply was built from an all-zero record, so "$1234" shows that the earlier values
    // were kept.
    EXPECT_EQ(w->irText()->GetValue(), "$1234");
    EXPECT_TRUE(w->wregCheck()->IsEnabled());
    EXPECT_TRUE(w->ipcCheck()->GetValue());
    EXPECT_TRUE(w->listingGrid()->IsEnabled());
}

// A click leaves a box as the record set it, whether clear (Wreg) or set (Ipc), and adds one line
// to the log.
TEST(StateDisplay, CheckBoxesActAsIndicators) {
    FakeBoard board;
    board.answerEverything(payloadWith(sampleRecord()));
    DebuggerWindow w(board.device(), true);
    connect(w);
    const std::size_t lines = w->logLines().size();
    w->clickCheck(w->wregCheck());
    w->clickCheck(w->ipcCheck());
    EXPECT_FALSE(w->wregCheck()->GetValue());
    EXPECT_TRUE(w->ipcCheck()->GetValue());
    EXPECT_EQ(w->logLines().size(), lines + 2);
}

TEST(ChangingPort, AnnouncesAndUsesTheNewDevice) {
    FakeBoard first, second;
    DebuggerWindow w(first.device());
    connect(w);
    w->portText()->SetValue(second.device());
    testing::internal::CaptureStdout();
    w->click(w->changePortButton());
    const std::string console = testing::internal::GetCapturedStdout();
    // The exact comparison also rules out any further output during the change.
    EXPECT_EQ(console, "Nuevo serie:" + second.device() + "\n");
    EXPECT_EQ(w->statusText()->GetValue(), "Conectado");
    w->click(w->cycleButton());
    // This board's traffic was never cleared, so the step and its read are all it has received:
    // changing the port sends it neither the check nor the program.
    EXPECT_EQ(second.received(), (bytes{16, 1}));
}

TEST(ChangingPort, EnterInTheFieldActsAsCambiar) {
    FakeBoard first, second;
    DebuggerWindow w(first.device());
    w->portText()->SetValue(second.device());
    testing::internal::CaptureStdout();
    // The Enter event is built by hand with the field's id and object, so that it is handled as
    // one coming from that field.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, w->portText()->GetId());
    enter.SetEventObject(w->portText());
    w->portText()->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Nuevo serie:" + second.device() + "\n");
    EXPECT_EQ(w->portName(), second.device());
}

TEST(ChangingPort, ConectarUsesTheDeviceTheFieldShows) {
    FakeBoard shown;
    shown.answerEverything(payloadWith(StateRecord{}));
    // The window starts on a device that does not exist; connecting with that name instead of the
    // field's would produce a message.
    DebuggerWindow w("/dev/kyr-none");
    w->portText()->SetValue(shown.device());
    testing::internal::CaptureStdout();
    connect(w);
    const std::string console = testing::internal::GetCapturedStdout();
    // Only the first line is compared, as connecting may print more. With no newline at all, npos
    // + 1 wraps to 0 and the empty result fails the comparison.
    EXPECT_EQ(console.substr(0, console.find('\n') + 1), "Nuevo serie:" + shown.device() + "\n");
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_TRUE(w->boardReady());
    EXPECT_EQ(w->portName(), shown.device());
}

TEST(StateDisplay, SuspendedCheckBoxesLookDisabled) {
    FakeBoard board;
    board.answerEverything(payloadWith(sampleRecord()));
    DebuggerWindow w(board.device());
    // Taken from the system's settings, so the test holds under any desktop theme.
    const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    for (wxCheckBox *check : w->checks()) {
        EXPECT_EQ(check->GetForegroundColour(), grey) << check->GetLabel();
    }
    connect(w);
    // Enabled boxes are red when set and black when clear; used after connecting and again once a
    // step has stopped the clock.
    const auto lively = [&] {
        for (wxCheckBox *check : w->checks()) {
            EXPECT_EQ(check->GetForegroundColour(), check->GetValue() ? *wxRED : *wxBLACK)
                << check->GetLabel();
        }
    };
    // Makes sure at least one box is set, so that the red case is really exercised.
    ASSERT_TRUE(w->ipcCheck()->GetValue());
    lively();
    w->click(w->clockButton()); // the clock runs: the views are suspended
    ASSERT_TRUE(w->clockRunning());
    for (wxCheckBox *check : w->checks()) {
        EXPECT_FALSE(check->IsEnabled());
        EXPECT_EQ(check->GetForegroundColour(), grey) << check->GetLabel();
    }
    w->click(w->instructionButton());
    lively();
}

} // namespace
