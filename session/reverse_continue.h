// A continue backwards: to the last place in the history where a breakpoint (the session's own,
// or one of the rules whose condition held there) would have stopped a run, else to the start
// of the history.
#pragma once

#include "session/board_session.h"
#include "session/run_rules.h"

SessionError reverseContinue(BoardSession &session, const RunRules &rules);
