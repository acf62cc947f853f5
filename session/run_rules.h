// What else may end a run besides the plain breakpoints and STOP, judged on the whole state
// after every instruction of the run: breakpoints with a condition or a hit count, watched data
// cells, and the goal of a step over or a step out (the CALL it entered has returned, or the
// subroutine it is in). The front end sets the breakpoints and the cells, possibly while a run
// goes on, and the run's thread judges: everything here is guarded.
#pragma once

#include "isa/state_record.h"
#include "session/expression.h"
#include "session/run_control.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// How many times a breakpoint or a watch must be met before it stops a run: "5" or ">=5" (from
// the fifth time on), "==5" (the fifth only), ">5", "%5" (every fifth). Empty: every time.
class HitCondition {
  public:
    static std::optional<HitCondition> parse(const std::string &text, std::string &error);
    bool met(std::uint64_t hits) const;

  private:
    enum class Kind : std::uint8_t { always, atLeast, exactly, above, every };
    Kind kind = Kind::always;
    std::uint64_t count = 0;
};

class RunRules {
  public:
    struct Breakpoint {
        int row = 0; // the listing row (program address), 0 to 255
        std::optional<Expression> condition;
        HitCondition hits;
    };
    // A watched cell stops a run when the program writes it, or only when its value changes.
    enum class Access : std::uint8_t { written, changed };
    struct Watch {
        std::uint8_t address = 0;
        Access access = Access::written;
        std::optional<Expression> condition;
        HitCondition hits;
    };
    enum class Goal : std::uint8_t {
        none,
        stepOver, // back where the CALL about to run returns
        stepOut,  // the subroutine under way has returned
    };

    // Each replaces those set before, and their counts of hits.
    void setBreakpoints(std::vector<Breakpoint> rows);
    void setWatches(std::vector<Watch> cells);
    bool hasBreakpoint(int row) const;

    // Before a run from `state`, toward `goal`.
    void begin(Goal goal, const DataMemoryImage &data);
    // Whether a run begun so has anything to judge: a condition, a hit count, a watch or a goal.
    bool judgesAnything() const;
    // After each instruction step of a run (the state at the next FETCH, or WAIT): why the run
    // ends, or `none`.
    RunEnd judge(const StateRecord &record, const DataMemoryImage &data);
    // The cell whose watch ended the last run.
    std::uint8_t lastWatched() const;
    // Whether this state is at a breakpoint whose condition holds (hit counts aside): where a
    // run going backwards stops.
    bool stopsAt(const StateRecord &record, const DataMemoryImage &data) const;

  private:
    bool breakpointMet(Breakpoint &breakpoint, std::uint64_t &hits, const StateRecord &record,
                       const DataMemoryImage &data);

    mutable std::mutex mutex;
    std::vector<Breakpoint> breakpoints;
    std::vector<std::uint64_t> breakpointHits;
    std::vector<Watch> watches;
    std::vector<std::uint64_t> watchHits;
    DataMemoryImage seen{}; // the data memory after the last step judged
    Goal goal = Goal::none;
    int depth = 0; // CALLs run minus RETs since the goal was set
    std::uint8_t watched = 0;
};
