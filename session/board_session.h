// One debugging session on one machine, under every front end: it owns the images, the last
// state with its change marks, the counters and breakpoints, the run and its thread, and one
// state machine. Every command goes through here; only one thread talks to the machine at a
// time, and the session, not a disabled button, sees to it. Observers hear of every change on
// the front end's thread, through the dispatcher it injects.
#pragma once

#include "board/machine.h"
#include "session/advance.h"
#include "session/breakpoint_table.h"
#include "session/change_tracker.h"
#include "session/run_carrier.h"
#include "session/run_control.h"
#include "session/session_error.h"
#include "session/session_observer.h"
#include "session/step_back.h"
#include "session/step_history.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

enum class SessionMode {
    disconnected,
    waitingStart, // connected, the control unit waits for "Activar Start"
    stepping,     // started, going on by the user's steps
    running,      // a run goes on by itself on its thread
    freeClock,    // the board's own clock runs
    stopped,      // the program reached STOP
};

class BoardSession {
  public:
    // Runs a task on the front end's thread: at once when called there, else posted to it.
    using Dispatcher = std::function<void(std::function<void()>)>;
    static constexpr int noRow = -1;

    BoardSession(Machine &machine, Dispatcher dispatch);
    ~BoardSession();
    BoardSession(const BoardSession &) = delete;
    BoardSession &operator=(const BoardSession &) = delete;

    void addObserver(SessionObserver *observer) { observers.push_back(observer); }

    // ---- program and data
    // A new program image; breakpoints belong to `identity` (its file) and stay while it does.
    SessionError setProgram(const CodeMemoryImage &program, const std::string &identity);
    bool hasProgram() const { return programSet; }
    // The program is given up (its file did not load): disconnected, and nothing of its runs
    // (counters, history, the listing's mark) is shown any more.
    void dropProgram();
    // A whole data memory (a file): sent at once while connected, with the program.
    SessionError setData(const DataMemoryImage &data);
    // One cell written by the user: sent at once, or after the run that holds the board.
    SessionError editData(unsigned address, std::uint8_t value);

    // ---- the board
    SessionError setDevice(const std::string &device);
    SessionError connect();
    // The periodic presence check: a lost board disconnects; a port held elsewhere does not.
    void checkPresence();
    void disconnect();
    SessionError activateStart();
    SessionError step(StepKind kind);
    SessionError setClock(bool on);

    // ---- runs
    // Until a breakpoint or STOP; `row` 0-255: until that listing row. In the waiting state the
    // program is started first.
    SessionError continueRun();
    SessionError runToRow(int row);
    void stop();
    // Called often (every few milliseconds) while a run goes on: a stop that a silent board
    // holds back for long cuts the waiting request short.
    void hurryStop();
    // The front end's pacer asks for the newest state of a run or of the free clock: true when
    // there was one (observers have been told).
    bool follow();

    // ---- going back
    // Back over the last instruction (to its FETCH) or the last cycle. Where the machine keeps
    // snapshots it is put back as it was; elsewhere the program is started over and the steps
    // since the start are repeated, with the inputs as they are now.
    SessionError stepBack(StepKind kind);
    // Back to before the step held at `index` in the history (a row of its window), then
    // `cycles` cycles into it (a cycle of the timing diagram).
    SessionError stepBackTo(std::size_t index, std::uint64_t cycles = 0);
    // Why a step back would be refused now; `none` when there is one to take.
    SessionError stepBackRefusal() const;
    bool canStepBack() const { return stepBackRefusal() == SessionError::none; }
    const StepHistory &history() const { return back.history(); }
    // Called every few requests of a replay with those repeated and all of them: the front end
    // shows the progress and may let its events through, among them a stop (Esc), which ends
    // the replay where it is. Meanwhile the session is busy.
    using ReplayProgress = StepBack::ReplayProgress;
    void setReplayProgress(ReplayProgress progress) { back.setReplayProgress(std::move(progress)); }

    // ---- breakpoints, cursor
    void toggleBreakpoint(int row);
    // Every breakpoint and watch, however set; each change is told to the observers.
    BreakpointTable &breakpoints() { return table; }
    const BreakpointTable &breakpoints() const { return table; }
    // The row "Hasta el cursor" runs to, kept until the user picks another.
    void chooseCursor(int row) { cursorRow = row; }
    int cursor() const { return cursorRow; }

    // ---- what the views show
    SessionMode mode() const { return mode_; }
    bool connected() const { return mode_ != SessionMode::disconnected; }
    bool busy() const { return worker.busy() || back.replaying(); }
    bool dataLoaded() const { return dataLoaded_; }
    // The board took the program: connected, and loaded since.
    bool boardReady() const { return ready; }
    const CodeMemoryImage &program() const { return code; }
    // The last state read; its data memory is also what goes to the board.
    const MachineState &state() const { return current; }
    const ChangeTracker &changes() const { return tracker; }
    // The listing row of the instruction being fetched or executed; noRow before the first.
    int markedRow() const { return marked; }
    RunControl &runControl() { return control; }
    const RunControl &runControl() const { return control; }
    // Counters that follow the free clock, where the board allows it: where it does not, they
    // are unknown until they start over, the clock stopped or not.
    bool countersKnown() const { return !countsUnknown; }
    Machine &machine() { return board; }
    // What carries the runs: where it is slices (the web page), the front end lends it time.
    RunCarrier &runCarrier() { return worker; }
    // The listing row the last notice names, where it names one.
    std::uint8_t noticeRow() const { return noticeRow_; }

  private:
    SessionError initialise();
    // The state read that ends most commands; failures are told. Given the state before the
    // command, a read that shows another program's use of the board gives the board up.
    SessionError readState(const MachineState *before = nullptr);
    // Another program used the board: the views keep `shown`, the session lets the board go
    // and refuses to step until the user connects again.
    SessionError giveUpBoard(const MachineState &shown);
    // A step that tells `stepFailed` when its request fails.
    SessionError stepAs(StepKind kind, SessionError stepFailed);
    void took(); // a new state: marks, listing row, observers
    void setMode(SessionMode mode);
    SessionMode modeAfterState() const;
    SessionError refuseUnlessIdle() const;
    SessionError startRun(int row);
    void finishRun();
    void runWoke();
    // Once a run: its board and the shadow model parted.
    void tellDifference();
    void applyDeferredEdits();
    // Back to `target`, and the views told where that is.
    SessionError goBack(StepBack::Target target);
    SessionError fail(SessionError error);
    void notify(SessionNotice notice);
    template <class Call> void tell(Call call);

    Machine &board;
    Dispatcher dispatch;
    std::vector<SessionObserver *> observers;

    CodeMemoryImage code{};
    bool programSet = false;
    std::string programIdentity;
    bool dataLoaded_ = false; // the data memory is the user's, sent with the program
    MachineState current;
    ChangeTracker tracker;
    SessionMode mode_ = SessionMode::disconnected;
    bool ready = false;         // the board took the program
    bool started = false;       // "Activar Start" since the last load
    bool usedElsewhere = false; // given up for another program's use, until the next connect
    int marked = noRow;
    int cursorRow = noRow;
    bool freeClockSeen = false;
    bool countsUnknown = false; // a free clock nobody could follow ran since they started
    MachinePeek freeClockBase;

    struct Edit {
        unsigned address;
        std::uint8_t value;
    };
    std::vector<Edit> deferredEdits; // made while a run held the board

    // When the user's stop came, while the run has not ended yet.
    std::optional<std::chrono::steady_clock::time_point> stopAsked;
    bool differenceTold = false;
    std::uint8_t noticeRow_ = 0;
    RunControl control;
    BreakpointTable table;         // which tells the observers of each change
    StepBack back{board, control}; // before the worker, which records into its history
    RunCarrier worker;
};
