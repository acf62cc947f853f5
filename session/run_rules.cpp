/*
 * Parses hit conditions and judges each finished instruction against the goal, the watches and the
 * breakpoints, in that order of precedence. `begin` sets the goal and the data image that changes
 * are measured from; `judge` must then see every instruction once and in order, since the call
 * depth, that image and the hit counts carry over between calls. The public methods of the rules
 * take the mutex themselves and it is not recursive, so none of them may call another.
 */
#include "session/run_rules.h"

#include "isa/isa.h"

#include <cctype>
#include <utility>

std::optional<HitCondition> HitCondition::parse(const std::string &text, std::string &error) {
    std::size_t at = 0;
    const auto blanks = [&] {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
            ++at;
        }
    };
    blanks();
    HitCondition condition;
    if (at == text.size()) {
        return condition;
    }
    struct Prefix {
        const char *text;
        Kind kind;
    };
    // Kept when no prefix matches: a bare 5 means the same as >=5.
    condition.kind = Kind::atLeast;
    for (const Prefix prefix :
         {Prefix{">=", Kind::atLeast}, Prefix{"==", Kind::exactly}, Prefix{">", Kind::above},
          Prefix{"%", Kind::every}, Prefix{"=", Kind::exactly}}) {
        // The first match wins, so ">=" has to come before ">": otherwise ">=5" would be read as
        // ">" and fail at the "=".
        const std::string p = prefix.text;
        if (text.compare(at, p.size(), p) == 0) {
            condition.kind = prefix.kind;
            at += p.size();
            break;
        }
    }
    blanks();
    std::uint64_t count = 0;
    std::size_t digits = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        count = count * 10 + static_cast<std::uint64_t>(text[at] - '0');
        // Eighteen digits always fit in 64 bits; a nineteenth ends the loop and has the text
        // refused below.
        if (++digits > 18) {
            break;
        }
    }
    blanks();
    // "%0" is refused here because `met` divides by the count.
    if (digits == 0 || digits > 18 || at != text.size() ||
        (condition.kind == Kind::every && count == 0)) {
        error = "Condición de cuenta no válida: «" + text + "» (por ejemplo 5, >=5, ==5, %5)";
        return std::nullopt;
    }
    condition.count = count;
    return condition;
}

bool HitCondition::met(std::uint64_t hits) const {
    switch (kind) {
    case Kind::always:
        return true;
    case Kind::atLeast:
        return hits >= count;
    case Kind::exactly:
        return hits == count;
    case Kind::above:
        return hits > count;
    case Kind::every:
        return hits % count == 0;
    }
    return true;
}

void RunRules::setBreakpoints(std::vector<Breakpoint> rows) {
    const std::lock_guard<std::mutex> hold(mutex);
    breakpoints = std::move(rows);
    // The counts are matched to the breakpoints by index, so both are replaced together under one
    // lock.
    breakpointHits.assign(breakpoints.size(), 0);
}

void RunRules::setWatches(std::vector<Watch> cells) {
    const std::lock_guard<std::mutex> hold(mutex);
    watches = std::move(cells);
    watchHits.assign(watches.size(), 0);
}

bool RunRules::hasBreakpoint(int row) const {
    const std::lock_guard<std::mutex> hold(mutex);
    for (const Breakpoint &breakpoint : breakpoints) {
        if (breakpoint.row == row) {
            return true;
        }
    }
    return false;
}

void RunRules::begin(Goal toward, const DataMemoryImage &data) {
    const std::lock_guard<std::mutex> hold(mutex);
    goal = toward;
    depth = 0;
    seen = data;
}

bool RunRules::judgesAnything() const {
    const std::lock_guard<std::mutex> hold(mutex);
    return !breakpoints.empty() || !watches.empty() || goal != Goal::none;
}

// Called with the mutex already held. A hit is counted only when the condition holds, so "==5"
// means the fifth time it held, not the fifth arrival at the row.
bool RunRules::breakpointMet(Breakpoint &breakpoint, std::uint64_t &hits, const StateRecord &record,
                             const DataMemoryImage &data) {
    if (breakpoint.condition && !breakpoint.condition->holds(record, data)) {
        return false;
    }
    return breakpoint.hits.met(++hits);
}

RunEnd RunRules::judge(const StateRecord &record, const DataMemoryImage &data) {
    const std::lock_guard<std::mutex> hold(mutex);
    // At FETCH (or in WAIT after STOP) IR still holds the instruction just run, and MAR the
    // last data address it used.
    const unsigned op = opcode_of(record[record_byte::IR_HIGH]);
    const bool atFetch = phaseOf(record) == unit_phase::fetch;
    RunEnd end = RunEnd::none;
    if (goal != Goal::none) {
        // Stepping over a CALL that itself calls once takes the depth through 1, 2, 1 and 0, where
        // the goal is met; any instruction but a CALL meets it at once. Stepping out waits for -1,
        // the RET that matches no CALL seen since `begin`.
        depth += op == OP_CALL ? 1 : op == OP_RET ? -1 : 0;
        if ((goal == Goal::stepOver && depth <= 0) || (goal == Goal::stepOut && depth < 0)) {
            goal = Goal::none;
            end = RunEnd::stepped;
        }
    }
    const bool wrote = op == OP_ST || op == OP_STS || op == OP_CALL;
    for (std::size_t i = 0; i < watches.size(); ++i) {
        Watch &watch = watches[i];
        // Writing the value a cell already holds meets a `written` watch but not a `changed` one.
        const bool met = watch.access == Access::written
                             ? wrote && record[record_byte::MAR] == watch.address
                             : data[watch.address] != seen[watch.address];
        // `end` is tested last on purpose: the hits of the other watches are still counted after
        // the end is decided, and `watched` keeps the first cell that decided it.
        if (met && (!watch.condition || watch.condition->holds(record, data)) &&
            watch.hits.met(++watchHits[i]) && end == RunEnd::none) {
            end = RunEnd::watched;
            watched = watch.address;
        }
    }
    if (!watches.empty()) {
        seen = data;
    }
    if (atFetch) {
        const int row = record[record_byte::PC];
        for (std::size_t i = 0; i < breakpoints.size(); ++i) {
            // Counted in the same way, so a step that arrives at a breakpoint's row adds a hit
            // though the run ends as `stepped`.
            if (breakpoints[i].row == row &&
                breakpointMet(breakpoints[i], breakpointHits[i], record, data) &&
                end == RunEnd::none) {
                end = RunEnd::breakpoint;
            }
        }
    }
    // A watch or a breakpoint that ends the run also drops an unfinished step over or out.
    if (end != RunEnd::none) {
        goal = Goal::none;
    }
    return end;
}

std::uint8_t RunRules::lastWatched() const {
    const std::lock_guard<std::mutex> hold(mutex);
    return watched;
}

bool RunRules::stopsAt(const StateRecord &record, const DataMemoryImage &data) const {
    if (phaseOf(record) != unit_phase::fetch) {
        return false;
    }
    const std::lock_guard<std::mutex> hold(mutex);
    for (const Breakpoint &breakpoint : breakpoints) {
        if (breakpoint.row == record[record_byte::PC] &&
            (!breakpoint.condition || breakpoint.condition->holds(record, data))) {
            return true;
        }
    }
    return false;
}
