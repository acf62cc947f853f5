// kyrasm's cost as its input grows: single-line sources of 1, 4 and 16 MB (a comment, a label
// name) and sources of 10,000 and 80,000 labels. Each figure is a time per unit, printed as a
// ratio to the smallest input of the same run (goal: at most 2 for every row).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

double assemble_seconds(const std::string &source) {
    const std::string command =
        std::string(KYRASM_PATH) + " '" + source + "' /dev/null 2>/dev/null >/dev/null";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) == -1) {
        std::perror("kyrasm");
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void write_source(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The cost per unit of each size against that of the first (smallest) size.
void series(const char *name, const char *unit, const std::vector<long> &sizes,
            const std::function<std::string(long)> &make, const std::string &path) {
    double baseline = 0;
    for (long size : sizes) {
        write_source(path, make(size));
        // The best of three runs: the machine is shared.
        double best = assemble_seconds(path);
        for (int run = 0; run < 2; ++run) {
            const double t = assemble_seconds(path);
            best = t < best ? t : best;
        }
        const double per_unit = best / static_cast<double>(size);
        if (baseline == 0) {
            baseline = per_unit;
        }
        std::printf("%-13s %9ld %-6s: %8.3f s, %.3g s per %s, ratio to the smallest %.2f\n", name,
                    size, unit, best, per_unit, unit, per_unit / baseline);
    }
}

} // namespace

int main() {
    char folder[] = "/tmp/kyr-asm-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string path = std::string(folder) + "/source.asm";
    const long mb = 1 << 20;
    const std::vector<long> megabytes = {1, 4, 16};
    series(
        "long comment", "MB", megabytes,
        [&](long n) { return "RET ;" + std::string(n * mb, 'x') + "\n"; }, path);
    series(
        "long label", "MB", megabytes,
        [&](long n) { return "JMP " + std::string(n * mb, 'L') + "\n"; }, path);
    series(
        "labels", "label", {10000, 80000},
        [](long n) {
            std::string text;
            for (long i = 0; i < n; ++i) {
                text += ".EQU L" + std::to_string(i) + " = " + std::to_string(i % 256) + "\n";
            }
            return text + "LDI R1, L0\n";
        },
        path);
    unlink(path.c_str());
    rmdir(folder);
    return 0;
}
