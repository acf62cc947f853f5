// What the session adds for a front end's breakpoints: the expression grammar, hit counts,
// watched cells, step over and out of a CALL, and a continue backwards, on the built-in board
// with subroutine.asm (CALL sum at $06, sum at $0C calls fetch at $12 twice, STOP at $0B).
#include "board/link_machine.h"
#include "session/board_session.h"
#include "session/call_stack.h"
#include "session/expression.h"
#include "session/reverse_continue.h"
#include "session/run_rules.h"
#include "session/step_over.h"
#include "session/task_queue.h"
#include "tests/support/example_source.h"
#include "tests/support/model_program.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Every text is tried against the same hand-made state and must end in one of three ways: a value,
// a parse that evaluates to nothing, or a refusal whose message contains the given fragment. With
// R1 = 5, "M[R1]" reads cell 5 and gives 9, "0x2a + %101" is 42 + 5 = 47, and "R1 & 4 | 2 ^ 1" is
// 4 | 3 = 7.
TEST(Expression, ValuesAndErrors) {
    StateRecord record{};
    record[record_byte::R0 + 1] = 5;
    record[record_byte::R0 + 3] = 0x11;
    record[record_byte::SR] = flag::Z;
    record[record_byte::IR_HIGH] = 0x12;
    record[record_byte::IR_LOW] = 0x34;
    DataMemoryImage data{};
    data[0x80] = 3;
    data[0x05] = 9;
    const struct {
        const char *text;
        long value;        // when `error` is null
        const char *error; // a part of the message, or "" for one that evaluates to nothing
    } cases[] = {
        {"R1 == 5", 1, nullptr},
        {"M[$82] != 0", 0, nullptr},
        {"Z && R3 > $10", 1, nullptr},
        {"R1+1", 6, nullptr},
        {"M[$80]", 3, nullptr},
        {"M[R1]", 9, nullptr},
        {"$2A", 42, nullptr},
        {"0x2a + %101", 47, nullptr},
        {"1 + 2 * 3", 7, nullptr},
        {"(1 + 2) * 3", 9, nullptr},
        {"-1 + 2", 1, nullptr},
        {"!Z || c", 0, nullptr},
        {"r1 <= 5 && r1 >= 5 && r1 < 6 && r1 > 4", 1, nullptr},
        {"R1 & 4 | 2 ^ 1", 7, nullptr},
        {"~0", -1, nullptr},
        {"IR", 0x1234, nullptr},
        {"10 / 3", 3, nullptr},
        {"1 / (R1 - 5)", 0, ""},
        {"", 0, "vacía"},
        {"R8", 0, "desconocido"},
        {"M[1", 0, "«]»"},
        {"M 1", 0, "«[»"},
        {"(1", 0, "«)»"},
        {"1 +", 0, "termina"},
        {"R1 = 5", 0, "Sobra texto"},
        {"$", 0, "Falta un número"},
        {"$12G", 0, "no válido"},
        {"1 # 2", 0, "Sobra texto"},
        {"@", 0, "inesperado"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<Expression> e = Expression::parse(c.text, error);
        // The null test comes first because the second one reads through the pointer. An empty
        // fragment marks a text that is good grammar but has no value here, such as 1 / (R1 - 5),
        // which divides by zero when R1 is 5.
        if (c.error == nullptr || *c.error == '\0') {
            ASSERT_TRUE(e) << error;
            const std::optional<std::int64_t> value = e->evaluate(record, data);
            if (c.error == nullptr) {
                ASSERT_TRUE(value);
                EXPECT_EQ(*value, c.value);
            } else {
                EXPECT_FALSE(value);
                // An expression without a value counts as not holding, so a condition that divides
                // by zero does not stop a run.
                EXPECT_FALSE(e->holds(record, data));
            }
        } else {
            EXPECT_FALSE(e);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    std::string error;
    // cell() gives an address only when the whole expression is a single memory cell; adding 1 to
    // the same cell leaves no address.
    EXPECT_EQ(Expression::parse("M[$82]", error)->cell(), std::optional<std::uint8_t>(0x82));
    EXPECT_EQ(Expression::parse("M[$82] + 1", error)->cell(), std::nullopt);
    // Deep nesting is refused, never a crash.
    EXPECT_FALSE(Expression::parse(std::string(200, '(') + "1" + std::string(200, ')'), error));
    // A chain of 200 minus signs nests just as parentheses do, so the depth limit has to cover
    // unary operators too.
    EXPECT_FALSE(Expression::parse(std::string(200, '-') + "1", error));
}

// A bare "3" means from the third hit onwards, the same as ">= 3", while "==3" is met once. "%2"
// is met on hits 2, 4 and 6, and an empty text on each hit.
TEST(HitCondition, CountsAsWritten) {
    const struct {
        const char *text;
        std::vector<int> metAt; // of hits 1 to 6
    } cases[] = {
        {"", {1, 2, 3, 4, 5, 6}}, {"3", {3, 4, 5, 6}}, {">= 3", {3, 4, 5, 6}}, {"==3", {3}},
        {"> 3", {4, 5, 6}},       {"%2", {2, 4, 6}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<HitCondition> hits = HitCondition::parse(c.text, error);
        ASSERT_TRUE(hits) << error;
        std::vector<int> met;
        for (int n = 1; n <= 6; ++n) {
            if (hits->met(std::uint64_t(n))) {
                met.push_back(n);
            }
        }
        EXPECT_EQ(met, c.metAt);
    }
    // The refused texts include a period of zero, an operator without its number, words after the
    // number, and a number too large for 64 bits. Each must also leave a message in error.
    for (const char *bad : {"x", "%0", ">=", "3 veces", "99999999999999999999"}) {
        std::string error;
        EXPECT_FALSE(HitCondition::parse(bad, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

// subroutine.asm on the built-in board, started, and run to the FETCH of `row`.
struct AtRow {
    RunRules rules; // outlives the session's runs
    BoardLink link{BoardLink::builtinDevice};
    LinkMachine machine{link};
    TaskQueue queue;
    // The session's tasks are only queued here and run when waitForRunEnd() pumps the queue. The
    // lambda keeps this, so an AtRow must stay where it was built, and queue is declared before
    // session so that it is destroyed after it.
    BoardSession session{machine, [this](std::function<void()> t) { queue.post(std::move(t)); }};

    // The checks are EXPECT because a constructor cannot use the ASSERT forms, so a failed set-up
    // is reported but the test goes on.
    explicit AtRow(int row) {
        const bytes program = assemble(exampleSource("subroutine.asm"));
        CodeMemoryImage code{};
        std::copy(program.begin(), program.end(), code.begin());
        EXPECT_EQ(session.setProgram(code, "subroutine.asm"), SessionError::none);
        EXPECT_EQ(session.connect(), SessionError::none);
        EXPECT_EQ(session.activateStart(), SessionError::none);
        // Row 0 is where the started program already stands, so no run is made for it.
        if (row != 0) {
            EXPECT_EQ(session.runToRow(row), SessionError::none);
            waitForRunEnd();
        }
        EXPECT_EQ(pc(), row);
    }
    // Runs queued tasks in slices of up to 5 ms until the session is idle, giving up with a
    // failure after 10 seconds. It returns straight away if no run is under way, so it can also
    // follow a command that took a single step.
    void waitForRunEnd() {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (session.busy() && std::chrono::steady_clock::now() < end) {
            queue.runPending(5ms);
        }
        EXPECT_FALSE(session.busy());
    }
    int pc() const { return session.state().record[record_byte::PC]; }
    int reg(unsigned r) const { return session.state().record[record_byte::R0 + r]; }
};

// An empty condition text leaves the condition unset, and an empty hit text parses to one met on
// each hit. The hit text must be valid, because the result is dereferenced directly.
RunRules::Breakpoint breakpointAt(int row, const char *condition = "", const char *hits = "") {
    RunRules::Breakpoint b;
    b.row = row;
    std::string error;
    if (*condition != '\0') {
        b.condition = Expression::parse(condition, error);
    }
    b.hits = *HitCondition::parse(hits, error);
    return b;
}

RunRules::Watch watchOf(std::uint8_t address, RunRules::Access access) {
    RunRules::Watch w;
    w.address = address;
    w.access = access;
    return w;
}

// Each case gets its own board, is brought to its starting row and then given one command. A
// breakpoint stops at its own row before that instruction runs, while a watch stops after the
// access: the ST at $05 that writes $11 leaves row 6 marked, and a CALL leaves the first row of
// the routine it enters. R5 tells the two calls to fetch apart, being $10 in the first and $11 in
// the second.
TEST(RunRules, StepOverAndOutWatchesAndConditions) {
    enum class Command { over, out, run };
    const struct {
        const char *name;
        int from;
        std::vector<RunRules::Breakpoint> breakpoints;
        std::vector<RunRules::Watch> watches;
        Command command;
        RunEnd end;      // none: a plain step, no run
        int row;         // the listing row marked at the end
        int r5;          // -1: not looked at
        int preset = -1; // the value $10 is given by hand before, if any
    } cases[] = {
        {"over a CALL: it runs whole", 6, {}, {}, Command::over, RunEnd::stepped, 7, -1},
        {"over anything else: one step", 7, {}, {}, Command::over, RunEnd::none, 8, -1},
        {"over a CALL with a breakpoint inside",
         6,
         {breakpointAt(0x12)},
         {},
         Command::over,
         RunEnd::breakpoint,
         0x12,
         0x10},
        {"out of a nested call", 0x12, {}, {}, Command::out, RunEnd::stepped, 0x0E, -1},
        {"out of the outer call", 0x0C, {}, {}, Command::out, RunEnd::stepped, 7, -1},
        {"a condition skips the first call",
         0,
         {breakpointAt(0x12, "R5 == $11")},
         {},
         Command::run,
         RunEnd::breakpoint,
         0x12,
         0x11},
        {"a hit count skips the first call",
         0,
         {breakpointAt(0x12, "", "2")},
         {},
         Command::run,
         RunEnd::breakpoint,
         0x12,
         0x11},
        {"a count never met runs to STOP",
         0,
         {breakpointAt(0x12, "", "3")},
         {},
         Command::run,
         RunEnd::halted,
         0x0B,
         -1},
        {"a cell written by CALL",
         0,
         {},
         {watchOf(0xFF, RunRules::Access::written)},
         Command::run,
         RunEnd::watched,
         0x0C,
         -1},
        {"a cell written by ST",
         0,
         {},
         {watchOf(0x11, RunRules::Access::written)},
         Command::run,
         RunEnd::watched,
         6,
         -1},
        {"a cell that changes",
         0x0E,
         {},
         {watchOf(0xFE, RunRules::Access::changed)},
         Command::run,
         RunEnd::watched,
         0x12,
         -1},
        // ST (R5), R1 at $02 writes 10 into $10, which holds 10 already: a write, no change.
        {"a cell written with the value it holds",
         0,
         {},
         {watchOf(0x10, RunRules::Access::written)},
         Command::run,
         RunEnd::watched,
         3,
         -1,
         10},
        {"a cell that keeps its value",
         0,
         {},
         {watchOf(0x10, RunRules::Access::changed)},
         Command::run,
         RunEnd::halted,
         0x0B,
         -1,
         10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AtRow s(c.from);
        // Rules are set only after the approach run, so they can neither stop it on the way to the
        // starting row nor count hits from it.
        s.rules.setBreakpoints(c.breakpoints);
        s.rules.setWatches(c.watches);
        // The run to the starting row left its own end behind. Without forgetting it, a plain
        // step, which starts no run, would show that old end where none is expected.
        s.session.runControl().forgetEnd();
        // The cell is edited before the command starts, so the ST at $02 finds 10 already there.
        // Watching for writes then stops at row 3, while watching for changes lets the same
        // program reach STOP.
        if (c.preset >= 0) {
            s.session.editData(0x10, std::uint8_t(c.preset));
        }
        const SessionError e = c.command == Command::over  ? stepOver(s.session, s.rules)
                               : c.command == Command::out ? stepOut(s.session, s.rules)
                                                           : continueRun(s.session, s.rules);
        EXPECT_EQ(e, SessionError::none);
        s.waitForRunEnd();
        EXPECT_EQ(s.session.runControl().lastEnd(), c.end);
        EXPECT_EQ(s.session.markedRow(), c.row);
        if (c.r5 >= 0) {
            EXPECT_EQ(s.reg(5), c.r5);
        }
        // Each case that ends as watched has exactly one watch, so the first entry is the cell
        // that must be named.
        if (c.end == RunEnd::watched) {
            EXPECT_EQ(s.rules.lastWatched(), c.watches[0].address);
        }
    }
}

TEST(RunRules, TheStackAndAContinueBackwards) {
    AtRow s(0x12); // inside fetch, called from sum, called from the top
    const MachineState &state = s.session.state();
    // Return addresses come innermost first: $0E leads back into sum, and 7 leads back to the top
    // level.
    EXPECT_EQ(returnAddresses(state.record, state.data, 0), (std::vector<std::uint8_t>{0x0E, 7}));
    s.rules.setBreakpoints({breakpointAt(6), breakpointAt(0x12, "R5 == $10")});
    // Nothing stops this run: row 6 is already behind, the breakpoint at $12 is left on starting,
    // and on the second visit R5 is $11, so the condition fails.
    ASSERT_EQ(continueRun(s.session, s.rules), SessionError::none);
    s.waitForRunEnd();
    ASSERT_EQ(s.session.runControl().lastEnd(), RunEnd::halted);
    // Back past the second call to fetch, whose condition does not hold, to the first.
    EXPECT_EQ(reverseContinue(s.session, s.rules), SessionError::none);
    EXPECT_EQ(s.pc(), 0x12);
    EXPECT_EQ(s.reg(5), 0x10);
    // Then to the CALL at $06 that the run to $12 passed, then to the start of the history.
    EXPECT_EQ(reverseContinue(s.session, s.rules), SessionError::none);
    EXPECT_EQ(s.pc(), 6);
    EXPECT_EQ(reverseContinue(s.session, s.rules), SessionError::none);
    EXPECT_EQ(s.pc(), 0);
    // Reaching the start of the history still succeeds; only asking again from there reports that
    // nothing is left to undo.
    EXPECT_EQ(reverseContinue(s.session, s.rules), SessionError::nothingToStepBack);
}

// The session's one list of breakpoints: what it hands on to the run control and the rules
// decides where a continue stops.
TEST(BreakpointTable, AContinueStopsWhereTheListSays) {
    AtRow s(0);
    BreakpointTable &table = s.session.breakpoints();
    // From here on the table hands conditions, hit counts and watches to these rules, while plain
    // breakpoints stay marks in the run control. It holds a pointer, so the rules must live as
    // long as they are used.
    table.judgeBy(&s.rules);
    // Going back to step 0 lets one session replay the program for each change to the table. An
    // ASSERT failing in here leaves only the lambda, not the test.
    const auto runFrom = [&s](int row) {
        s.session.stepBackTo(0);
        if (row != 0) {
            ASSERT_EQ(s.session.runToRow(row), SessionError::none);
            s.waitForRunEnd();
        }
        ASSERT_EQ(continueRun(s.session, s.rules), SessionError::none);
        s.waitForRunEnd();
    };

    table.toggle(0x12);
    EXPECT_TRUE(s.session.runControl().hasBreakpoint(0x12)) << "a plain one is a mark";
    // The setters answer with an empty string when they accept a text and with the reason when
    // they refuse it.
    EXPECT_EQ(table.setCondition(0x12, "R5 == $11"), "");
    EXPECT_FALSE(s.session.runControl().hasBreakpoint(0x12)) << "a condition is the rules'";
    EXPECT_TRUE(s.rules.hasBreakpoint(0x12));
    runFrom(0);
    EXPECT_EQ(s.session.runControl().lastEnd(), RunEnd::breakpoint);
    EXPECT_EQ(s.pc(), 0x12);
    EXPECT_EQ(s.reg(5), 0x11) << "the first call, where R5 is $10, went by";

    // A bad condition is refused in the parser's words, and the one before stays.
    const std::string why = table.setCondition(0x12, "R5 ==");
    EXPECT_NE(why.find("termina"), std::string::npos) << why;
    EXPECT_EQ(table.find(0x12)->condition, "R5 == $11");

    // A blank text takes the condition away, so the hit count alone decides the next run. The
    // refused "dos" leaves the count of 2 in place, and the run therefore stops at the second
    // call, where R5 is $11.
    EXPECT_EQ(table.setCondition(0x12, " "), "");
    EXPECT_EQ(table.setHits(0x12, "2"), "");
    EXPECT_NE(table.setHits(0x12, "dos"), "");
    runFrom(0);
    EXPECT_EQ(s.pc(), 0x12);
    EXPECT_EQ(s.reg(5), 0x11) << "the second time";

    // Disabling withdraws the breakpoint from the rules but keeps its entry in the table, so
    // enabling it again needs no new set-up.
    table.setEnabled(0x12, false);
    EXPECT_FALSE(s.rules.hasBreakpoint(0x12));
    runFrom(0);
    EXPECT_EQ(s.session.runControl().lastEnd(), RunEnd::halted) << "a disabled one stops nothing";
    table.setEnabled(0x12, true);
    EXPECT_TRUE(s.rules.hasBreakpoint(0x12));

    BreakpointTable::Watch cell;
    cell.address = 0xFF;
    // The broken condition goes into a copy, leaving cell fit for the good call below. A refused
    // watch must not be added even in part, so the list is still empty afterwards.
    EXPECT_NE(table.watch([&] {
        BreakpointTable::Watch bad = cell;
        bad.condition = "M[$FF";
        return bad;
    }()),
              "");
    EXPECT_TRUE(table.watches().empty());
    EXPECT_EQ(table.watch(cell), "");
    table.clearRows(); // another program: the cells stay watched
    EXPECT_TRUE(table.breakpoints().empty());
    runFrom(0);
    EXPECT_EQ(s.session.runControl().lastEnd(), RunEnd::watched);
    EXPECT_EQ(s.pc(), 0x0C) << "CALL sum wrote its return address";
    table.setWatchEnabled(0xFF, false);
    runFrom(0);
    EXPECT_EQ(s.session.runControl().lastEnd(), RunEnd::halted);

    table.toggle(3);
    table.toggle(1);
    // The watch is made live again so that clear() has something to withdraw: had the rules kept
    // it, the last run would stop at CALL sum instead of reaching STOP.
    table.setWatchEnabled(0xFF, true);
    EXPECT_EQ(table.breakpoints().front().row, 1) << "in the order of their rows";
    table.clear();
    EXPECT_TRUE(table.breakpoints().empty());
    EXPECT_TRUE(table.watches().empty());
    EXPECT_TRUE(s.session.runControl().breakpoints().empty());
    runFrom(0);
    EXPECT_EQ(s.session.runControl().lastEnd(), RunEnd::halted);
}

// Rules with nothing to judge are not handed to the run: a run without them is batched in the
// model or shadowed on a serial board, which a run with rules cannot be.
TEST(BreakpointTable, ARunGetsTheRulesOnlyWhenTheyJudgeSomething) {
    AtRow s(0);
    BreakpointTable &table = s.session.breakpoints();
    table.judgeBy(&s.rules);
    // Prepares a run without starting it and tells whether the run control got the rules. The same
    // session is asked throughout, so a false after a true shows that rules handed over earlier
    // are taken away again.
    const auto handed = [&s](RunRules::Goal goal) {
        judgeRunBy(s.session, s.rules, goal);
        return s.session.runControl().hasRules();
    };
    EXPECT_FALSE(handed(RunRules::Goal::none));
    table.toggle(0x12);
    EXPECT_FALSE(handed(RunRules::Goal::none)) << "a plain breakpoint is a mark";
    // Stepping out needs the rules even with no condition or watch, since the goal itself has to
    // be judged after each step.
    EXPECT_TRUE(handed(RunRules::Goal::stepOut));
    EXPECT_EQ(table.setCondition(0x12, "R5 == $11"), "");
    EXPECT_TRUE(handed(RunRules::Goal::none));
    table.setEnabled(0x12, false);
    EXPECT_FALSE(handed(RunRules::Goal::none)) << "a disabled one judges nothing";
    BreakpointTable::Watch cell;
    cell.address = 0xFF;
    EXPECT_EQ(table.watch(cell), "");
    EXPECT_TRUE(handed(RunRules::Goal::none));
    table.clear();
    EXPECT_FALSE(handed(RunRules::Goal::none));
}

// The program assembled again: the breakpoints go with their lines, each with all it has.
TEST(BreakpointTable, MovesWithAllItHas) {
    // No session or board is needed: the table works on a bare run control and rules. They are
    // declared before it because it refers to both, and the callback counts how often it reports a
    // change.
    RunControl control;
    RunRules rules;
    int told = 0;
    BreakpointTable table(control, [&told] { ++told; });
    table.judgeBy(&rules);
    for (int row : {2, 5, 9, 12}) {
        table.toggle(row);
    }
    table.setCondition(5, "R1 == 3");
    table.setEnabled(9, false);
    // Setting the table up may have reported changes too, so the count restarts to cover the move
    // alone.
    told = 0;
    // 5 and 12 both reach 7: the first wins; 2 has no line any more.
    table.move({{5, 7}, {9, 10}, {12, 7}, {40, 41}});
    EXPECT_EQ(told, 1);
    ASSERT_EQ(table.breakpoints().size(), 2u);
    EXPECT_EQ(table.breakpoints()[0].row, 7);
    EXPECT_EQ(table.breakpoints()[0].condition, "R1 == 3");
    EXPECT_EQ(table.breakpoints()[1].row, 10);
    EXPECT_FALSE(table.breakpoints()[1].enabled);
    EXPECT_TRUE(rules.hasBreakpoint(7));
    EXPECT_TRUE(control.breakpoints().empty()) << "one judged by the rules, one disabled";
}

} // namespace
