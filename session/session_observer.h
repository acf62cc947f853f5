// What a front end hears from the session, always on its own (the window's) thread. Each view
// redraws from the session when told; nothing is pushed into it.
#pragma once

#include "session/run_control.h"
#include "session/session_error.h"

class SessionObserver {
  public:
    virtual ~SessionObserver() = default;
    // A new state was read (or taken from a run): registers, memory, marks, counters.
    virtual void stateChanged() {}
    // The user wrote one cell of the data memory: the rest of the state is as it was, and the
    // cell shows what was typed until the next state.
    virtual void dataEdited(unsigned /*address*/) {}
    // The state machine moved: connected or not, waiting for start, free clock, run.
    virtual void modeChanged() {}
    virtual void runStarted() {}
    virtual void runEnded(RunEnd) {}
    // A new program image, and with it perhaps new breakpoints.
    virtual void programChanged() {}
    virtual void breakpointsChanged() {}
    // A request failed, or a command was refused: in the order they happened.
    virtual void failed(SessionError) {}
    // Something for the status line that is not a failure.
    virtual void notice(SessionNotice) {}
};
