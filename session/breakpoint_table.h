// The user's breakpoints and watched data cells: one list, whichever way they are set (a double
// click in the listing or the source, F9, the breakpoint window). Each breakpoint may be
// disabled, and given a condition in the expression grammar or a hit count; each watch the same.
// The list is handed on to what judges a run after every change: the plain enabled rows to the
// run control's marks, which a run checks without a lock, and the rest to the rules.
#pragma once

#include "session/run_control.h"
#include "session/run_rules.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class BreakpointTable {
  public:
    struct Breakpoint {
        int row = 0; // the listing row (program address), 0 to 255
        bool enabled = true;
        std::string condition; // as the user wrote it; empty: none
        std::string hits;      // a hit count's text ("5", ">=5", "%3"); empty: every time
    };
    struct Watch {
        std::uint8_t address = 0;
        RunRules::Access access = RunRules::Access::written;
        bool enabled = true;
        std::string condition;
        std::string hits;
    };

    // `changed` is called after every change, on the thread that made it.
    BreakpointTable(RunControl &control, std::function<void()> changed);

    // The rules that judge conditions, hit counts and watches, or null: they are kept, and
    // judged by nothing, until some are given.
    void judgeBy(RunRules *rules);

    // In the order of their rows, and of their cells.
    const std::vector<Breakpoint> &breakpoints() const { return rows; }
    const std::vector<Watch> &watches() const { return cells; }
    bool has(int row) const { return find(row) != nullptr; }
    const Breakpoint *find(int row) const;

    // A row outside 0-255 is ignored.
    void toggle(int row);
    void remove(int row);
    void setEnabled(int row, bool enabled);
    // The text is parsed first: a bad one is refused, and the parser's words are returned
    // (empty: taken). A row with no breakpoint refuses nothing and changes nothing.
    std::string setCondition(int row, const std::string &text);
    std::string setHits(int row, const std::string &text);
    // The program starts over: the hits are counted from none again.
    void countAfresh() { handOn(); }
    // The program assembled again: each breakpoint at the first address of a pair goes to the
    // second, with its state, condition and hit count; the others go. The first pair to reach an
    // address wins it.
    void move(const std::vector<std::pair<int, int>> &moves);
    // "Quitar todos": every breakpoint and every watch.
    void clear();
    // Every breakpoint, not the watches: a program from another file.
    void clearRows();

    // A watch replaces the one on its cell; a bad condition or hit count is refused as above.
    std::string watch(const Watch &cell);
    void unwatch(std::uint8_t address);
    void setWatchEnabled(std::uint8_t address, bool enabled);

  private:
    Breakpoint *entry(int row);
    Watch *findWatch(std::uint8_t address);
    // The run control and the rules as the list says, which counts the hits from none.
    void handOn();
    // handOn, then `changed`.
    void apply();

    RunControl &control;
    std::function<void()> changed;
    RunRules *rules = nullptr;
    std::vector<Breakpoint> rows;
    std::vector<Watch> cells;
};

// Why `text` is no condition, in the parser's words; empty when it is one (or is empty).
std::string conditionRefusal(const std::string &text);
// The same for a hit count.
std::string hitsRefusal(const std::string &text);
