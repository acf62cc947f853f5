// Steps that take a CALL as one: over it (the call runs until it returns) and out of the
// subroutine under way. Both are runs with a goal, so a breakpoint, STOP or the user's stop ends
// them first, and they end as every run does (`runEnded`). A plain continue through the same
// rules starts without a goal.
#pragma once

#include "session/board_session.h"
#include "session/run_rules.h"

// The instruction under way: at FETCH the one at PC, else the one in IR.
unsigned currentOpcode(const BoardSession &session);

// Hands the run control `rules` for a run toward `goal`, or none when they have nothing to
// judge: a run without rules is batched in the model, or shadowed on a serial board.
void judgeRunBy(BoardSession &session, RunRules &rules, RunRules::Goal goal);

// One instruction; a CALL is run until it returns. Anything but a CALL is an instruction step.
SessionError stepOver(BoardSession &session, RunRules &rules);
// Runs until the subroutine under way returns.
SessionError stepOut(BoardSession &session, RunRules &rules);
// A continue that the rules judge, without a goal left from an earlier step.
SessionError continueRun(BoardSession &session, RunRules &rules);
