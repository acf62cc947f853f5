/*
 * Walks the history from the newest step to the oldest, looking at the state before each, and has
 * the session go back to the first that qualifies.
 */
#include "session/reverse_continue.h"

SessionError reverseContinue(BoardSession &session, const RunRules &rules) {
    if (const SessionError refused = session.stepBackRefusal(); refused != SessionError::none) {
        return session.stepBack(StepKind::instruction); // which says why, as every step back does
    }
    const StepHistory &history = session.history();
    for (std::size_t index = history.size(); index-- > 0;) {
        const MachineState before = history.at(index).before;
        // A state inside an instruction is no place a breakpoint would stop at.
        if (phaseOf(before.record) != unit_phase::fetch) {
            continue;
        }
        if (session.runControl().hasBreakpoint(before.record[record_byte::PC]) ||
            rules.stopsAt(before.record, before.data)) {
            return session.stepBackTo(index);
        }
    }
    return session.stepBackTo(0);
}
