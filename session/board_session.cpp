#include "session/board_session.h"

#include "session/foreign_use.h"

#include <utility>

BoardSession::BoardSession(Machine &machine, Dispatcher dispatch)
    : board(machine), dispatch(std::move(dispatch)),
      table(control, [this] { tell([](SessionObserver &o) { o.breakpointsChanged(); }); }),
      worker(
          machine, control, [this] { this->dispatch([this] { runWoke(); }); }, &back.history()) {}

BoardSession::~BoardSession() {
    if (worker.busy()) {
        worker.stop();
        board.interrupt();
        worker.finish();
    }
}

template <class Call> void BoardSession::tell(Call call) {
    // A copy: an observer may add another while being told.
    const std::vector<SessionObserver *> listening = observers;
    for (SessionObserver *observer : listening) {
        call(*observer);
    }
}

SessionError BoardSession::fail(SessionError error) {
    tell([error](SessionObserver &o) { o.failed(error); });
    return error;
}

void BoardSession::notify(SessionNotice notice) {
    tell([notice](SessionObserver &o) { o.notice(notice); });
}

void BoardSession::setMode(SessionMode mode) {
    if (mode == SessionMode::disconnected) {
        board.unclaim(); // the board is free for other programs of ours
    }
    if (mode_ != mode) {
        mode_ = mode;
        tell([](SessionObserver &o) { o.modeChanged(); });
    }
}

SessionMode BoardSession::modeAfterState() const {
    if (!connected()) {
        return SessionMode::disconnected;
    }
    if (phaseOf(current.record) == unit_phase::wait) {
        return started ? SessionMode::stopped : SessionMode::waitingStart;
    }
    return SessionMode::stepping;
}

SessionError BoardSession::refuseUnlessIdle() const {
    if (busy()) {
        return SessionError::busy;
    }
    if (!connected()) {
        return usedElsewhere ? SessionError::boardUsedElsewhere : SessionError::notConnected;
    }
    return SessionError::none;
}

void BoardSession::took() {
    tracker.update(current.record, current.data);
    // One rule for steps, runs and the free clock: the row of the instruction fetched last.
    if (phaseOf(current.record) == unit_phase::fetch) {
        current.fetchedRow = current.record[record_byte::PC];
    } else {
        followFetchedRow(current, code); // the free clock's FETCH may not have been seen
    }
    marked = current.fetchedRow < 0 ? noRow : current.fetchedRow;
    tell([](SessionObserver &o) { o.stateChanged(); });
}

SessionError BoardSession::readState(const MachineState *before) {
    if (board.readState(current.data, current.record) != 0) {
        return fail(SessionError::stateReadFailed); // the views keep what they show
    }
    if (before != nullptr && stepShowsForeignUse(*before, current, code)) {
        return giveUpBoard(*before);
    }
    took();
    return SessionError::none;
}

SessionError BoardSession::giveUpBoard(const MachineState &shown) {
    current = shown;
    disconnect();
    usedElsewhere = true;
    return fail(SessionError::boardUsedElsewhere);
}

// ---- program and data

SessionError BoardSession::setProgram(const CodeMemoryImage &program, const std::string &identity) {
    if (busy()) {
        return SessionError::busy;
    }
    code = program;
    programSet = true;
    if (identity != programIdentity) {
        programIdentity = identity;
        table.clearRows(); // which tells
    }
    control.forgetEnd();
    ready = started = false;
    marked = noRow;
    current.fetchedRow = -1;
    setMode(SessionMode::disconnected);
    tell([](SessionObserver &o) { o.programChanged(); });
    return SessionError::none;
}

void BoardSession::dropProgram() {
    if (busy()) {
        return;
    }
    disconnect();
    programSet = false;
    control.resetCounters();
    control.forgetEnd();
    countsUnknown = false;
    back.history().restart(current.data);
    marked = noRow;
    current.fetchedRow = -1;
    tell([](SessionObserver &o) { o.stateChanged(); });
}

SessionError BoardSession::setData(const DataMemoryImage &data) {
    if (busy()) {
        return SessionError::busy;
    }
    current.data = data;
    dataLoaded_ = true;
    tell([](SessionObserver &o) { o.stateChanged(); });
    return ready ? initialise() : SessionError::none;
}

SessionError BoardSession::editData(unsigned address, std::uint8_t value) {
    if (address >= current.data.size()) {
        return SessionError::none;
    }
    if (back.replaying()) {
        return SessionError::busy; // the replay goes where the history went, without it
    }
    back.history().spoil(SessionError::stepBackAfterEdit); // a replay would not write it
    if (worker.busy()) {
        // The run's reads would overwrite it: it is written, and sent, once the run is over.
        deferredEdits.push_back({address, value});
        return SessionError::none;
    }
    current.data[address] = value;
    tracker.acceptEdit(address, value);
    dataLoaded_ = true;
    if (ready) {
        // A lost board is noticed by the presence check, not here.
        board.loadMemories(nullptr, current.data.data());
    }
    tell([address](SessionObserver &o) { o.dataEdited(address); });
    return SessionError::none;
}

void BoardSession::applyDeferredEdits() {
    if (deferredEdits.empty()) {
        return;
    }
    for (const Edit &edit : deferredEdits) {
        current.data[edit.address] = edit.value;
        tracker.acceptEdit(edit.address, edit.value);
    }
    deferredEdits.clear();
    dataLoaded_ = true;
    if (ready) {
        board.loadMemories(nullptr, current.data.data());
    }
    tell([](SessionObserver &o) { o.stateChanged(); });
}

// ---- the board

SessionError BoardSession::setDevice(const std::string &device) {
    if (busy()) {
        return SessionError::busy;
    }
    board.setDevice(device);
    // Still connected, on the new device: its claim, or none of it.
    if (connected() && !board.claim()) {
        disconnect();
        return fail(SessionError::boardClaimed);
    }
    return SessionError::none;
}

SessionError BoardSession::initialise() {
    tracker.reset(); // a fresh start: its first read marks nothing
    board.stopClock();
    if (dataLoaded_) {
        notify(SessionNotice::sendingData);
    }
    int r = board.loadMemories(code.data(), dataLoaded_ ? current.data.data() : nullptr);
    if (r == 0) {
        r = board.reset();
    }
    if (r == 0) {
        r = board.stepCycle();
    }
    if (r != 0) {
        return fail(SessionError::initialiseFailed);
    }
    control.resetCounters(); // the board starts over
    countsUnknown = false;
    back.history().restart(current.data);
    ready = true;
    started = false;
    marked = noRow;
    current.fetchedRow = -1;
    if (mode_ == SessionMode::freeClock) {
        setMode(SessionMode::waitingStart);
    }
    readState();
    return SessionError::none;
}

SessionError BoardSession::connect() {
    if (busy()) {
        return SessionError::busy;
    }
    // Another debugger's board is left alone: not a byte is sent.
    if (!board.claim()) {
        return fail(SessionError::boardClaimed);
    }
    const int r = board.checkBoard();
    if (r != 0 && !connected()) {
        board.unclaim();
    }
    if (r == -1) {
        // The port may well exist: another program (another debugger, a terminal) may hold it.
        return fail(board.portInUse()     ? SessionError::portInUse
                    : board.portMissing() ? SessionError::portMissing
                                          : SessionError::noPort);
    }
    if (r != 0) {
        return fail(SessionError::wrongReply);
    }
    usedElsewhere = false;
    control.forgetEnd();
    SessionError result = initialise();
    if (result != SessionError::none) {
        result = fail(SessionError::connectFailed);
    }
    // Connected even so: the board answered.
    mode_ = SessionMode::waitingStart;
    readState();
    setMode(modeAfterState());
    tell([](SessionObserver &o) { o.modeChanged(); });
    return result;
}

void BoardSession::checkPresence() {
    if (!connected() || busy()) {
        return; // a run's every step shows the board is there
    }
    if (board.checkBoard() == 0) {
        return;
    }
    if (board.portInUse()) {
        // Another program has the line for a while: not a lost board. The next check tries again.
        notify(SessionNotice::portHeldElsewhere);
        return;
    }
    disconnect();
}

void BoardSession::disconnect() {
    if (busy()) {
        return;
    }
    ready = started = false;
    setMode(SessionMode::disconnected);
}

SessionError BoardSession::activateStart() {
    if (const SessionError refused = refuseUnlessIdle(); refused != SessionError::none) {
        return refused;
    }
    if (board.start() != 0) {
        return fail(SessionError::startFailed);
    }
    control.resetCounters();
    control.forgetEnd();
    table.countAfresh();
    started = true;
    countsUnknown = mode_ == SessionMode::freeClock && !freeClockSeen;
    back.history().restart(current.data);
    if (mode_ == SessionMode::freeClock) {
        back.history().freeClockStarts();
        tell([](SessionObserver &o) { o.stateChanged(); }); // the counters start over
        return SessionError::none;
    }
    const MachineState before = current;
    const SessionError read = readState(&before);
    setMode(modeAfterState());
    return read;
}

SessionError BoardSession::step(StepKind kind) {
    return stepAs(kind, kind == StepKind::cycle ? SessionError::cycleFailed
                                                : SessionError::instructionFailed);
}

SessionError BoardSession::stepAs(StepKind kind, SessionError stepFailed) {
    if (const SessionError refused = refuseUnlessIdle(); refused != SessionError::none) {
        return refused;
    }
    control.forgetEnd(); // the last run's end is no longer where the board is
    bool counted = true;
    const bool fresh = mode_ != SessionMode::freeClock; // the board is where it was left
    if (!fresh) {
        // The last state shown is old news: counted only where the board can be looked at.
        counted = follow();
    }
    const MachineState before = current;
    const std::uint64_t cycles = control.cycles(), instructions = control.instructions();
    switch (advance(board, kind, code, current, control,
                    StepOptions().countedIf(counted).recordedIn(&back.history()))) {
    case StepFailure::step:
        return fail(stepFailed);
    case StepFailure::stateRead:
        setMode(modeAfterState()); // the clock stopped all the same
        return fail(SessionError::stateReadFailed);
    case StepFailure::none:
        break;
    }
    if (fresh && started && stepShowsForeignUse(before, current, code)) {
        control.setCounts(cycles, instructions); // what the other program ran is not ours
        return giveUpBoard(before);
    }
    took();
    setMode(modeAfterState());
    if (mode_ == SessionMode::waitingStart) {
        return fail(SessionError::waitingForStart);
    }
    return SessionError::none;
}

SessionError BoardSession::setClock(bool on) {
    if (const SessionError refused = refuseUnlessIdle(); refused != SessionError::none) {
        return refused;
    }
    if (!on) {
        // Stopping the clock is an instruction step: it lands on the next FETCH.
        return stepAs(StepKind::instruction, SessionError::clockOffFailed);
    }
    if (board.enableClock() != 0) {
        return fail(SessionError::clockOnFailed);
    }
    control.forgetEnd();
    back.history().freeClockStarts();
    freeClockSeen = board.peek(freeClockBase);
    countsUnknown = countsUnknown || !freeClockSeen;
    setMode(SessionMode::freeClock);
    if (!freeClockSeen) {
        notify(SessionNotice::freeClockBlind);
    }
    return SessionError::none;
}

// ---- runs

SessionError BoardSession::continueRun() {
    return startRun(noRow);
}

SessionError BoardSession::runToRow(int row) {
    if (row < 0 || row > 255) {
        return SessionError::none;
    }
    cursorRow = row;
    return startRun(row);
}

SessionError BoardSession::startRun(int row) {
    if (const SessionError refused = refuseUnlessIdle(); refused != SessionError::none) {
        return refused;
    }
    if (mode_ == SessionMode::waitingStart) {
        // What the user meant: start the program, then run it.
        if (const SessionError e = activateStart(); e != SessionError::none) {
            return e;
        }
        notify(SessionNotice::started);
    }
    if (mode_ == SessionMode::freeClock) {
        follow(); // the run's first step stops the clock; it counts from the newest state
    }
    if (row == noRow) {
        control.startContinue();
    } else {
        control.startToRow(row);
    }
    setMode(SessionMode::running);
    tell([](SessionObserver &o) { o.runStarted(); });
    differenceTold = false;
    worker.start(code, current);
    return SessionError::none;
}

void BoardSession::stop() {
    back.stopReplay();
    if (worker.busy()) {
        worker.stop(); // the thread ends after its request and says so
        if (!stopAsked) {
            stopAsked = std::chrono::steady_clock::now();
        }
    }
}

void BoardSession::hurryStop() {
    // A board that answers ends its request within milliseconds; one that fell silent would hold
    // the stop for the link's whole time-out.
    constexpr std::chrono::milliseconds patience{50};
    if (stopAsked && worker.busy() && std::chrono::steady_clock::now() - *stopAsked > patience) {
        board.interrupt();
        stopAsked.reset();
    }
}

void BoardSession::runWoke() {
    if (!worker.busy()) {
        return;
    }
    if (worker.ended()) {
        finishRun();
    } else if (control.animated()) {
        follow(); // every step of an animated run is shown
    }
}

bool BoardSession::follow() {
    if (worker.busy()) {
        if (worker.ended()) {
            finishRun();
            return true;
        }
        if (!worker.takeState(current)) {
            return false;
        }
        took();
        tellDifference();
        return true;
    }
    if (mode_ != SessionMode::freeClock || !freeClockSeen) {
        return false;
    }
    MachinePeek look;
    if (!board.peek(look)) {
        return false;
    }
    control.addCounts(look.freeCycles - freeClockBase.freeCycles,
                      look.freeInstructions - freeClockBase.freeInstructions);
    freeClockBase = look;
    current.data = look.data;
    current.record = look.record;
    took();
    return true;
}

void BoardSession::finishRun() {
    stopAsked.reset();
    const MachineState shown = current;
    const bool fresh = worker.takeState(current);
    const StepFailure failure = worker.finish();
    const bool foreign = fresh && runShowsForeignUse(current, code);
    if (foreign) {
        current = shown;
        disconnect();
        usedElsewhere = true;
    } else if (failure == StepFailure::stateRead) {
        setMode(modeAfterState());
        fail(SessionError::stateReadFailed); // the views keep what they show
    } else {
        if (fresh) {
            took(); // the last state read, which a failed step leaves as it was
        }
        setMode(modeAfterState());
        if (failure == StepFailure::step) {
            fail(SessionError::instructionFailed);
        }
    }
    tellDifference();
    applyDeferredEdits();
    const RunEnd end = control.lastEnd();
    tell([end](SessionObserver &o) { o.runEnded(end); });
    if (foreign) {
        fail(SessionError::boardUsedElsewhere); // after the run's end: the status line's last word
    }
}

void BoardSession::tellDifference() {
    if (const std::optional<std::uint8_t> row = worker.difference(); row && !differenceTold) {
        differenceTold = true;
        noticeRow_ = *row;
        notify(SessionNotice::modelDiffers);
    }
}

// ---- breakpoints

void BoardSession::toggleBreakpoint(int row) {
    if (row < 0 || row > 255) {
        return;
    }
    table.toggle(row); // which tells
}

// ---- going back

SessionError BoardSession::stepBackRefusal() const {
    if (const SessionError refused = refuseUnlessIdle(); refused != SessionError::none) {
        return refused;
    }
    return back.refusal();
}

SessionError BoardSession::stepBack(StepKind kind) {
    if (const SessionError refused = stepBackRefusal(); refused != SessionError::none) {
        return fail(refused);
    }
    return goBack(back.lastStep(kind));
}

SessionError BoardSession::stepBackTo(std::size_t index, std::uint64_t cycles) {
    if (const SessionError refused = stepBackRefusal(); refused != SessionError::none) {
        return fail(refused);
    }
    return index < back.history().size() ? goBack({index, cycles}) : SessionError::none;
}

SessionError BoardSession::goBack(StepBack::Target target) {
    const StepBack::Landing landing =
        back.goBack(target, code, current, [this] { notify(SessionNotice::replaying); });
    if (landing.error == SessionError::replayFailed) {
        return fail(landing.error); // the views keep what they show
    }
    took();
    setMode(modeAfterState()); // the free clock stays stopped: the user goes back step by step
    return landing.error == SessionError::none ? landing.error : fail(landing.error);
}
