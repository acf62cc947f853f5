/*
 * Keeps breakpoints sorted by row and watches sorted by address, and turns them into what a run
 * consults: plain marks on the run control, and parsed rules for a judge when one is set. Edits
 * check their texts first, change the lists, then end in `apply()`, which rebuilds marks and rules
 * from the lists and afterwards calls the owner's callback. Because refused texts never enter the
 * lists, the rebuild can parse them again without reporting errors.
 */
#include "session/breakpoint_table.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

bool isRow(int row) {
    return row >= 0 && row <= 255;
}

// Empty text is blank too, as the search then finds nothing; a line break is not.
bool blank(const std::string &text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

// The parsed forms of a breakpoint's or a watch's texts, already known to parse.
template <class Rule, class Entry> Rule parsedRule(const Entry &entry) {
    Rule rule;
    std::string unused;
    if (!blank(entry.condition)) {
        rule.condition = Expression::parse(entry.condition, unused);
    }
    rule.hits = HitCondition::parse(entry.hits, unused).value_or(HitCondition{});
    return rule;
}

} // namespace

// An empty result means the text may be stored. Blank text passes without being parsed: it stands
// for no condition.
std::string conditionRefusal(const std::string &text) {
    std::string error;
    if (!blank(text) && !Expression::parse(text, error)) {
        return error;
    }
    return {};
}

std::string hitsRefusal(const std::string &text) {
    std::string error;
    return HitCondition::parse(text, error) ? std::string() : error;
}

// Nothing is handed on or told here: `BoardSession` builds its table, with a callback into itself,
// before its later members exist.
BreakpointTable::BreakpointTable(RunControl &control, std::function<void()> changed)
    : control(control), changed(std::move(changed)) {}

// A new judge gets the current rules at once. With null, conditional breakpoints and watches reach
// nobody, while plain marks still work.
void BreakpointTable::judgeBy(RunRules *judge) {
    rules = judge;
    apply();
}

// The pointer leads into `rows`, so it holds only until the list is next changed.
const BreakpointTable::Breakpoint *BreakpointTable::find(int row) const {
    const auto at = std::find_if(rows.begin(), rows.end(), [row](const Breakpoint &breakpoint) {
        return breakpoint.row == row;
    });
    return at == rows.end() ? nullptr : &*at;
}

BreakpointTable::Breakpoint *BreakpointTable::entry(int row) {
    // The cast takes back only the const that `as_const` added to pick the const `find`.
    return const_cast<Breakpoint *>(std::as_const(*this).find(row));
}

BreakpointTable::Watch *BreakpointTable::findWatch(std::uint8_t address) {
    const auto at = std::find_if(cells.begin(), cells.end(),
                                 [address](const Watch &cell) { return cell.address == address; });
    return at == cells.end() ? nullptr : &*at;
}

void BreakpointTable::toggle(int row) {
    if (!isRow(row)) {
        return;
    }
    if (has(row)) {
        remove(row);
        return;
    }
    Breakpoint breakpoint;
    breakpoint.row = row;
    // Keeps the order: with rows 4 and 9 held, 7 goes in before 9.
    rows.insert(std::upper_bound(rows.begin(), rows.end(), row,
                                 [](int r, const Breakpoint &b) { return r < b.row; }),
                breakpoint);
    apply();
}

void BreakpointTable::remove(int row) {
    const auto before = rows.size();
    rows.erase(
        std::remove_if(rows.begin(), rows.end(),
                       [row](const Breakpoint &breakpoint) { return breakpoint.row == row; }),
        rows.end());
    // Listeners hear nothing when no breakpoint was there.
    if (rows.size() != before) {
        apply();
    }
}

void BreakpointTable::setEnabled(int row, bool enabled) {
    if (Breakpoint *breakpoint = entry(row);
        breakpoint != nullptr && breakpoint->enabled != enabled) {
        breakpoint->enabled = enabled;
        apply();
    }
}

// Refused text leaves the old condition in place. An empty result does not prove that something
// was stored: a row without a breakpoint gives it too.
std::string BreakpointTable::setCondition(int row, const std::string &text) {
    if (std::string why = conditionRefusal(text); !why.empty()) {
        return why;
    }
    if (Breakpoint *breakpoint = entry(row); breakpoint != nullptr) {
        // Spaces alone must become empty, since `handOn` tells a plain breakpoint by `empty()`.
        breakpoint->condition = blank(text) ? std::string() : text;
        apply();
    }
    return {};
}

std::string BreakpointTable::setHits(int row, const std::string &text) {
    if (std::string why = hitsRefusal(text); !why.empty()) {
        return why;
    }
    if (Breakpoint *breakpoint = entry(row); breakpoint != nullptr) {
        breakpoint->hits = blank(text) ? std::string() : text;
        apply();
    }
    return {};
}

// Looks up the old list while building the new one, so 3 to 5 and 5 to 3 swap. A breakpoint named
// in no pair is dropped, as is one sent outside 0-255; when two go to one row, the first pair
// wins.
void BreakpointTable::move(const std::vector<std::pair<int, int>> &moves) {
    std::vector<Breakpoint> moved;
    for (const auto &[from, to] : moves) {
        const Breakpoint *breakpoint = find(from);
        const bool taken = std::any_of(moved.begin(), moved.end(),
                                       [to = to](const Breakpoint &b) { return b.row == to; });
        if (breakpoint != nullptr && isRow(to) && !taken) {
            moved.push_back(*breakpoint);
            moved.back().row = to;
        }
    }
    std::sort(moved.begin(), moved.end(),
              [](const Breakpoint &a, const Breakpoint &b) { return a.row < b.row; });
    rows = std::move(moved);
    apply();
}

void BreakpointTable::clear() {
    rows.clear();
    cells.clear();
    apply();
}

// Watches stay, as they belong to data addresses, not to the program's rows.
void BreakpointTable::clearRows() {
    rows.clear();
    apply();
}

std::string BreakpointTable::watch(const Watch &cell) {
    if (std::string why = conditionRefusal(cell.condition); !why.empty()) {
        return why;
    }
    if (std::string why = hitsRefusal(cell.hits); !why.empty()) {
        return why;
    }
    Watch taken = cell;
    if (blank(taken.condition)) {
        taken.condition.clear();
    }
    if (blank(taken.hits)) {
        taken.hits.clear();
    }
    // One watch per address: a second one replaces the first whole, its enabled flag and access
    // included.
    if (Watch *existing = findWatch(cell.address); existing != nullptr) {
        *existing = taken;
    } else {
        cells.insert(std::upper_bound(cells.begin(), cells.end(), cell.address,
                                      [](std::uint8_t a, const Watch &w) { return a < w.address; }),
                     taken);
    }
    apply();
    return {};
}

void BreakpointTable::unwatch(std::uint8_t address) {
    const auto before = cells.size();
    cells.erase(std::remove_if(cells.begin(), cells.end(),
                               [address](const Watch &cell) { return cell.address == address; }),
                cells.end());
    if (cells.size() != before) {
        apply();
    }
}

void BreakpointTable::setWatchEnabled(std::uint8_t address, bool enabled) {
    if (Watch *cell = findWatch(address); cell != nullptr && cell->enabled != enabled) {
        cell->enabled = enabled;
        apply();
    }
}

void BreakpointTable::apply() {
    // Handed on first, so that whoever is told finds the control already up to date.
    handOn();
    if (changed) {
        changed();
    }
}

void BreakpointTable::handOn() {
    // A plain breakpoint stops a run on the control's mark alone; one with a condition or a
    // hit count is the rules' to judge, and has no mark.
    std::vector<RunRules::Breakpoint> judged;
    std::array<bool, 256> marks{};
    for (const Breakpoint &breakpoint : rows) {
        if (!breakpoint.enabled) {
            continue;
        }
        if (breakpoint.condition.empty() && breakpoint.hits.empty()) {
            // The index needs no check here: `toggle` and `move` admit only rows 0-255.
            marks[static_cast<std::size_t>(breakpoint.row)] = true;
            continue;
        }
        RunRules::Breakpoint rule = parsedRule<RunRules::Breakpoint>(breakpoint);
        rule.row = breakpoint.row;
        judged.push_back(std::move(rule));
    }
    // All 256 rows are written, so one whose breakpoint was removed, disabled or given a condition
    // loses its old mark.
    for (int row = 0; row < 256; ++row) {
        control.setBreakpoint(row, marks[static_cast<std::size_t>(row)]);
    }
    std::vector<RunRules::Watch> watched;
    for (const Watch &cell : cells) {
        if (cell.enabled) {
            RunRules::Watch rule = parsedRule<RunRules::Watch>(cell);
            rule.address = cell.address;
            rule.access = cell.access;
            watched.push_back(std::move(rule));
        }
    }
    // Sent even when empty, so that removing the last rule reaches the judge as well.
    if (rules != nullptr) {
        rules->setBreakpoints(std::move(judged));
        rules->setWatches(std::move(watched));
    }
}
