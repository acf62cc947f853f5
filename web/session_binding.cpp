// The page's debugging session: BoardSession over the built-in board (device "sim", in
// kyr-core.js) or a board on the serial line (kyr-serial.js, Web Serial), with the page's thread
// as the front end's. The page lends runs time from its animation frames; after each command it
// takes the events the session told and redraws. In kyr-serial.js a command that waits for the
// board returns a promise (Asyncify) and the page awaits it.
#include "board/board_link.h"
#include "board/link_machine.h"
#include "isa/isa.h"
#include "present/history_row.h"
#include "present/redraw_pacer.h"
#include "session/board_session.h"
#include "session/run_control.h"
#include "session/session_texts.h"

#include "web/js_bytes.h"
#include "web/timing_binding.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

using emscripten::val;

namespace {

// The desktop's debug log keeps its own line for the data going to the board; the page's status
// line says it in full words.
std::string pageNoticeText(SessionNotice notice, std::uint8_t row) {
    return notice == SessionNotice::sendingData ? "Se envía la memoria de datos a la placa."
                                                : noticeText(notice, row);
}

class PageSession : public SessionObserver {
  public:
    PageSession()
        : link(BoardLink::builtinDevice), machine(link),
          session(machine, [](std::function<void()> task) { task(); }) {
        session.addObserver(this);
    }

    // ---- commands: each returns the SessionError's number
    int setProgram(const val &image, const std::string &identity) {
        return result(session.setProgram(bytesOf<code_memory_bytes>(image), identity));
    }
    int setData(const val &data) {
        return result(session.setData(bytesOf<data_memory_size>(data)));
    }
    int editData(int address, int value) {
        return result(session.editData(unsigned(address), static_cast<std::uint8_t>(value)));
    }
    int setDevice(const std::string &device) { return result(session.setDevice(device)); }
    int connect() { return result(session.connect()); }
    int activateStart() { return result(session.activateStart()); }
    int step(bool instruction) {
        return result(session.step(instruction ? StepKind::instruction : StepKind::cycle));
    }
    int stepBack(bool instruction) {
        return result(session.stepBack(instruction ? StepKind::instruction : StepKind::cycle));
    }
    bool canStepBack() const { return session.canStepBack(); }
    // Back to before the step at `index` of the history.
    int stepBackTo(double index) { return result(session.stepBackTo(std::size_t(index))); }

    // "Historial": the steps since "Activar Start", oldest first.
    double historySize() const { return double(session.history().size()); }
    // The rows from `from` on, at most `count`: [{index, instruction, address, text, changes}].
    val historyRows(double from, int count) const {
        const StepHistory &history = session.history();
        val rows = val::array();
        for (std::size_t i = std::size_t(from); i < history.size() && count-- > 0; ++i) {
            const HistoryRowText text = historyRowText(history.row(i));
            val entry = val::object();
            entry.set("index", double(i));
            entry.set("instruction", text.number);
            entry.set("address", text.address);
            entry.set("text", text.instruction);
            entry.set("changes", text.changes);
            rows.call<void>("push", entry);
        }
        return rows;
    }
    int setClock(bool on) { return result(session.setClock(on)); }
    int continueRun() { return result(session.continueRun()); }
    int runToRow(int row) { return result(session.runToRow(row)); }
    void stop() { session.stop(); }
    // The run's share of an animation frame.
    void runSlice(double milliseconds) {
        session.runCarrier().runSlice(std::chrono::microseconds(std::int64_t(milliseconds * 1000)));
    }
    bool follow() { return session.follow(); }
    // Whether a frame of a run should redraw the views: the desktop's pacing.
    bool redrawDue() {
        return pacer.due(RedrawPacer::Clock::now(), session.runControl().animated());
    }
    void redrawTook(double milliseconds) {
        pacer.took(std::chrono::microseconds(std::int64_t(milliseconds * 1000)));
    }
    void toggleBreakpoint(int row) { session.toggleBreakpoint(row); }
    // 1 for every listing row with a breakpoint: the listing asks once, not once a row.
    val breakpoints() const {
        std::array<std::uint8_t, program_words> rows{};
        for (unsigned row = 0; row < program_words; ++row) {
            rows[row] = session.breakpoints().has(int(row));
        }
        return copyOf(rows.data(), rows.size());
    }
    void setSpeed(int speed) { session.runControl().setSpeed(speed); }
    bool animated() const { return session.runControl().animated(); }

    // The built-in board's switches and buttons.
    void setInputs(int switches, int buttons) {
        link.builtinBoard().with([&](simulated_board &board) {
            board.setSwitches(static_cast<std::uint8_t>(switches));
            board.setButtons(static_cast<std::uint8_t>(buttons));
        });
    }

    // ---- what the views show
    int mode() const { return static_cast<int>(session.mode()); }
    bool busy() const { return session.busy(); }
    int markedRow() const { return session.markedRow(); }
    bool countersKnown() const { return session.countersKnown(); }
    double cycles() const { return double(session.runControl().cycles()); }
    double instructions() const { return double(session.runControl().instructions()); }
    val record() const { return copyOf(session.state().record.data(), state_record_size); }
    val data() const { return copyOf(session.state().data.data(), data_memory_size); }
    // 1 for every record byte, then every data cell, that the last read changed.
    val changes() const {
        std::array<std::uint8_t, state_record_size + data_memory_size> marks{};
        for (unsigned i = 0; i < state_record_size; ++i) {
            marks[i] = session.changes().byteChanged(i);
        }
        for (unsigned i = 0; i < data_memory_size; ++i) {
            marks[state_record_size + i] = session.changes().cellChanged(i);
        }
        return copyOf(marks.data(), marks.size());
    }
    // The timing view of the last `count` cycles, going back to one of them, and their VCD.
    val timing(int count) const { return timingView(session, std::size_t(count)); }
    int timingGoBack(int count, int position) {
        return result(::timingGoBack(session, std::size_t(count), std::size_t(position)));
    }
    std::string timingVcd(int count) const { return ::timingVcd(session, std::size_t(count)); }
    std::string runEnd() const {
        return runEndText(session.runControl().lastEnd(), session.state().record[record_byte::PC]);
    }
    // What the status line says when a step reaches STOP.
    std::string haltedText() const {
        return runEndText(RunEnd::halted, session.state().record[record_byte::PC]);
    }

    // What the session told since the last call, in order: {kind, text, title}.
    val takeEvents() {
        val taken = events;
        events = val::array();
        return taken;
    }

    // ---- SessionObserver
    void stateChanged() override { event("state", "", nullptr); }
    void modeChanged() override { event("mode", "", nullptr); }
    void runStarted() override { event("runStarted", "", nullptr); }
    void runEnded(RunEnd) override { event("runEnded", runEnd(), nullptr); }
    void programChanged() override { event("program", "", nullptr); }
    void breakpointsChanged() override { event("breakpoints", "", nullptr); }
    void failed(SessionError error) override {
        const ErrorText words = errorText(error);
        event("failed", words.text, words.title);
    }
    void notice(SessionNotice notice) override {
        event("notice", pageNoticeText(notice, session.noticeRow()), nullptr);
    }

  private:
    static int result(SessionError error) { return static_cast<int>(error); }

    void event(const char *kind, const std::string &text, const char *title) {
        val e = val::object();
        e.set("kind", kind);
        e.set("text", text);
        if (title != nullptr) {
            e.set("title", std::string(title));
        }
        events.call<void>("push", e);
    }

    BoardLink link;
    LinkMachine machine;
    BoardSession session;
    RedrawPacer pacer;
    val events = val::array();
};

// The session's modes by name, as mode() returns them.
val sessionModes() {
    val modes = val::object();
    modes.set("disconnected", int(SessionMode::disconnected));
    modes.set("waitingStart", int(SessionMode::waitingStart));
    modes.set("stepping", int(SessionMode::stepping));
    modes.set("running", int(SessionMode::running));
    modes.set("freeClock", int(SessionMode::freeClock));
    modes.set("stopped", int(SessionMode::stopped));
    return modes;
}

// The run speeds offered, in their order, with the words the speed list shows: [{value, text}].
val speeds() {
    val list = val::array();
    for (const int speed : runSpeeds) {
        val entry = val::object();
        entry.set("value", speed);
        entry.set("text", speed > 0 ? std::to_string(speed) + " instr/s" : std::string("Máxima"));
        list.call<void>("push", entry);
    }
    return list;
}

} // namespace

EMSCRIPTEN_BINDINGS(kyr_session) {
    emscripten::function("sessionModes", &sessionModes);
    emscripten::function("speeds", &speeds);
    emscripten::class_<PageSession>("Session")
        .constructor<>()
        .function("setProgram", &PageSession::setProgram)
        .function("setData", &PageSession::setData)
        .function("editData", &PageSession::editData)
        .function("setDevice", &PageSession::setDevice)
        .function("connect", &PageSession::connect)
        .function("activateStart", &PageSession::activateStart)
        .function("step", &PageSession::step)
        .function("stepBack", &PageSession::stepBack)
        .function("canStepBack", &PageSession::canStepBack)
        .function("stepBackTo", &PageSession::stepBackTo)
        .function("historySize", &PageSession::historySize)
        .function("historyRows", &PageSession::historyRows)
        .function("setClock", &PageSession::setClock)
        .function("continueRun", &PageSession::continueRun)
        .function("runToRow", &PageSession::runToRow)
        .function("stop", &PageSession::stop)
        .function("runSlice", &PageSession::runSlice)
        .function("follow", &PageSession::follow)
        .function("redrawDue", &PageSession::redrawDue)
        .function("redrawTook", &PageSession::redrawTook)
        .function("toggleBreakpoint", &PageSession::toggleBreakpoint)
        .function("breakpoints", &PageSession::breakpoints)
        .function("setSpeed", &PageSession::setSpeed)
        .function("animated", &PageSession::animated)
        .function("setInputs", &PageSession::setInputs)
        .function("mode", &PageSession::mode)
        .function("busy", &PageSession::busy)
        .function("markedRow", &PageSession::markedRow)
        .function("countersKnown", &PageSession::countersKnown)
        .function("cycles", &PageSession::cycles)
        .function("instructions", &PageSession::instructions)
        .function("record", &PageSession::record)
        .function("data", &PageSession::data)
        .function("changes", &PageSession::changes)
        .function("timing", &PageSession::timing)
        .function("timingGoBack", &PageSession::timingGoBack)
        .function("timingVcd", &PageSession::timingVcd)
        .function("runEnd", &PageSession::runEnd)
        .function("haltedText", &PageSession::haltedText)
        .function("takeEvents", &PageSession::takeEvents);
}
