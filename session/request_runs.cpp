/*
 * Appending extends the last run while the kind repeats and cutting works from the back, with
 * `total` kept equal to the sum of the lengths.
 */
#include "session/request_runs.h"

#include <algorithm>

void RequestRuns::add(StepKind kind, std::uint64_t count) {
    if (runs.empty() || runs.back().kind != kind) {
        runs.push_back({kind, 0});
    }
    runs.back().length += count;
    total += count;
}

void RequestRuns::truncate(std::uint64_t count) {
    while (total > count) {
        Run &last = runs.back();
        // With runs of 5 and 3 and a `count` of 4, the first pass cuts 3 and the second 1.
        const std::uint64_t cut = std::min(last.length, total - count);
        last.length -= cut;
        total -= cut;
        if (last.length == 0) {
            runs.pop_back();
        }
    }
}

void RequestRuns::clear() {
    runs.clear();
    total = 0;
}

std::vector<StepKind> RequestRuns::expanded() const {
    std::vector<StepKind> all;
    all.reserve(static_cast<std::size_t>(total));
    for (const Run &run : runs) {
        all.insert(all.end(), static_cast<std::size_t>(run.length), run.kind);
    }
    return all;
}
