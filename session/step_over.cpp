/*
 * Each run toward a goal follows one order: the rules begin with the goal and the session's
 * present data, the run control receives them or a null pointer, and only then does the session
 * continue.
 */
#include "session/step_over.h"

#include "isa/isa.h"

namespace {

SessionError runToward(BoardSession &session, RunRules &rules, RunRules::Goal goal) {
    judgeRunBy(session, rules, goal);
    return session.continueRun();
}

} // namespace

void judgeRunBy(BoardSession &session, RunRules &rules, RunRules::Goal goal) {
    rules.begin(goal, session.state().data);
    // Asked after begin, so that the answer can depend on the new goal.
    session.runControl().setRules(rules.judgesAnything() ? &rules : nullptr);
}

unsigned currentOpcode(const BoardSession &session) {
    const StateRecord &record = session.state().record;
    if (phaseOf(record) == unit_phase::fetch) {
        // PC counts words while the program is held in bytes, high byte first: PC 3 finds its
        // opcode in byte 6.
        const std::size_t word = record[record_byte::PC];
        return opcode_of(session.program()[2 * word]);
    }
    return opcode_of(record[record_byte::IR_HIGH]);
}

SessionError stepOver(BoardSession &session, RunRules &rules) {
    if (session.mode() != SessionMode::stepping || currentOpcode(session) != OP_CALL) {
        return session.step(StepKind::instruction);
    }
    return runToward(session, rules, RunRules::Goal::stepOver);
}

SessionError stepOut(BoardSession &session, RunRules &rules) {
    return runToward(session, rules, RunRules::Goal::stepOut);
}

SessionError continueRun(BoardSession &session, RunRules &rules) {
    return runToward(session, rules, RunRules::Goal::none);
}
