/*
 * Maps the lines of an old text to their places in a new one by a longest common subsequence.
 * Equal lines at both ends are matched first, which keeps the quadratic table small. With a, b, c
 * becoming a, x, b, c, the head takes a, the tail takes b and c, and the result is 0, 2, 3 without
 * any table.
 */
#include "debugger/app/line_follow.h"

#include <algorithm>
#include <cstdint>

namespace {

// The comparison's table grows with the product of the changed parts' lengths.
constexpr std::size_t largestTable = std::size_t(4) << 20;

} // namespace

std::vector<int> followLines(const std::vector<std::string> &before,
                             const std::vector<std::string> &after) {
    std::vector<int> to(before.size(), -1);
    // The lines both start and end with stay matched as they are; only the middle is compared.
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) {
        to[head] = static_cast<int>(head);
        ++head;
    }
    std::size_t tail = 0;
    // Subtracting `head` keeps a line from being matched from both ends.
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        to[before.size() - 1 - tail] = static_cast<int>(after.size() - 1 - tail);
        ++tail;
    }
    const std::size_t n = before.size() - head - tail;
    const std::size_t m = after.size() - head - tail;
    if (n == 0 || m == 0) {
        return to;
    }
    // Two middles of 2047 lines need 2048 * 2048 entries, exactly the limit, and are still
    // compared.
    if ((n + 1) * (m + 1) > largestTable) {
        for (std::size_t i = 0; i < n; ++i) {
            // Stops before the tail, whose lines are already taken; later lines stay -1.
            if (head + i < after.size() - tail) {
                to[head + i] = static_cast<int>(head + i);
            }
        }
        return to;
    }
    // common[i][j]: the longest common run of before[head+i..] and after[head+j..].
    std::vector<std::uint32_t> common((n + 1) * (m + 1), 0);
    const auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
    // Filled backwards because each entry reads the next row and column; the extra zero row and
    // column end the runs.
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            common[at(i, j)] = before[head + i] == after[head + j]
                                   ? common[at(i + 1, j + 1)] + 1
                                   : std::max(common[at(i + 1, j)], common[at(i, j + 1)]);
        }
    }
    // Walks forward along the longest run; on a tie the old line is dropped and stays -1.
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (before[head + i] == after[head + j]) {
            to[head + i] = static_cast<int>(head + j);
            ++i;
            ++j;
        } else if (common[at(i + 1, j)] >= common[at(i, j + 1)]) {
            ++i;
        } else {
            ++j;
        }
    }
    return to;
}
