// Every step request since the start, in order, for a replay: kept as runs of one kind, since a
// run of the program asks for millions of instruction steps in a row and memory must not grow
// with them.
#pragma once

#include "session/advance.h"

#include <cstdint>
#include <vector>

class RequestRuns {
  public:
    void add(StepKind kind, std::uint64_t count = 1);
    std::uint64_t size() const { return total; }
    // The first `count` requests are kept, the rest forgotten.
    void truncate(std::uint64_t count);
    void clear();
    // One entry per request.
    std::vector<StepKind> expanded() const;

  private:
    struct Run {
        StepKind kind;
        std::uint64_t length;
    };
    std::vector<Run> runs;
    std::uint64_t total = 0;
};
