// kyrrun: one call over 200 programs of about 50,000 cycles each (goal: at least 50 million
// cycles/s overall, against the model's own speed in this process), and the cost of one small
// program against starting /bin/true (goal: at most 3 x). A test file of 5 cases over 200
// programs against plain calls making the same runs (goal: at least 0.8 of their speed), and
// the waveform of 1,000,000 cycles (goal: at most 2 s and 64 MB). Times are CPU times (user and
// system), which a busy shared machine disturbs far less than wall-clock times.
#include "sim/processor.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

double cpu_seconds(const timeval &user, const timeval &system) {
    return static_cast<double>(user.tv_sec + system.tv_sec) +
           static_cast<double>(user.tv_usec + system.tv_usec) / 1e6;
}

// Runs the program with its standard output in `out_path`; the CPU time it took, and its
// largest resident size in `max_kb` where given.
double timed_run(const std::vector<std::string> &argv, const char *out_path,
                 long *max_kb = nullptr) {
    std::vector<char *> pointers;
    for (const std::string &a : argv) {
        pointers.push_back(const_cast<char *>(a.c_str()));
    }
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid;
    if (posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ) != 0) {
        std::perror(argv[0].c_str());
        return -1;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    posix_spawn_file_actions_destroy(&actions);
    if (max_kb != nullptr) {
        *max_kb = usage.ru_maxrss;
    }
    return cpu_seconds(usage.ru_utime, usage.ru_stime);
}

double median_run(const std::vector<std::string> &argv, int times) {
    std::vector<double> runs;
    for (int i = 0; i < times; ++i) {
        runs.push_back(timed_run(argv, "/dev/null"));
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// Two nested counting loops: 100 turns inside, `outer` turns outside, about 811 cycles each.
std::string nested_loops(int outer) {
    return "        LDI R2, 0\n"
           "outer:  LDI R1, 0\n"
           "inner:  ADDI R1, 1\n"
           "        CPI R1, 100\n"
           "        BRLT inner\n"
           "        ADDI R2, 1\n"
           "        CPI R2, " +
           std::to_string(outer) +
           "\n"
           "        BRLT outer\n"
           "        STOP\n";
}

// The same loops, the outer count read from data memory ($10): one program for several cases.
std::string loops_from_data() {
    return "        LDS R3, $10\n"
           "        LDI R2, 0\n"
           "outer:  LDI R1, 0\n"
           "inner:  ADDI R1, 1\n"
           "        CPI R1, 100\n"
           "        BRLT inner\n"
           "        ADDI R2, 1\n"
           "        CP R2, R3\n"
           "        BRLT outer\n"
           "        STOP\n";
}

// 5 cases over 200 programs, in one --tests call and in 5 plain calls, one per case.
void test_file_against_plain_calls(const std::string &dir) {
    std::vector<std::string> programs;
    for (int i = 0; i < 200; ++i) {
        programs.push_back(dir + "/g" + std::to_string(i) + ".asm");
        std::ofstream(programs.back()) << loops_from_data();
    }
    std::ofstream tests(dir + "/cases.toml");
    double plain = 0;
    for (int c = 0; c < 5; ++c) {
        const int turns = 10 + c;
        tests << "[[case]]\nname = \"" << turns << " turns\"\ndata_cells = { \"$10\" = " << turns
              << " }\nexpect = { R2 = " << turns << " }\n";
        const std::string data = dir + "/d" + std::to_string(c) + ".bin";
        std::ofstream(data) << std::string(16, '\0') << static_cast<char>(turns);
        std::vector<std::string> argv = {KYRRUN_PATH, "--json",   "--data",
                                         data,        "--expect", "R2=" + std::to_string(turns)};
        argv.insert(argv.end(), programs.begin(), programs.end());
        plain += timed_run(argv, "/dev/null");
    }
    tests.close();
    std::vector<std::string> argv = {KYRRUN_PATH, "--json", "--tests", dir + "/cases.toml"};
    argv.insert(argv.end(), programs.begin(), programs.end());
    const double graded = timed_run(argv, "/dev/null");
    std::printf("--tests, 5 cases over 200 programs: %.3f s; the same runs in 5 plain calls: "
                "%.3f s: %.2f of their speed (goal: at least 0.8)\n",
                graded, plain, plain / graded);
}

void waveform_of_a_million_cycles(const std::string &dir) {
    const std::string program = dir + "/wave.asm";
    std::ofstream(program) << "LDI R2, 1\nloop: ADD R1, R2\nSTS $82, R1\nJMP loop\n";
    long max_kb = 0;
    const double took =
        timed_run({KYRRUN_PATH, "--max-cycles", "1000000", "--vcd", dir + "/wave.vcd", program},
                  "/dev/null", &max_kb);
    std::printf("--vcd of 1,000,000 cycles: %.3f s (goal: at most 2 s), %.1f MB resident (goal: "
                "at most 64 MB)\n",
                took, static_cast<double>(max_kb) / 1024);
}

double model_cycles_per_second() {
    processor p;
    // loop: ADDI R1, 1 ; STS $82, R1 ; JMP loop
    const std::uint8_t program[] = {0xC1, 0x01, 0x13, 0x82, 0x38, 0x00};
    std::copy(std::begin(program), std::end(program), p.code.begin());
    start(p);
    constexpr long cycles = 20'000'000;
    const std::clock_t begin = std::clock();
    for (long i = 0; i < cycles; ++i) {
        clock_cycle(p);
    }
    const double took = static_cast<double>(std::clock() - begin) / CLOCKS_PER_SEC;
    return cycles / took + p.r[1] * 0.0;
}

} // namespace

int main() {
    char folder[] = "/tmp/kyrrun-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = folder;
    std::vector<std::string> argv = {KYRRUN_PATH, "--json"};
    for (int i = 0; i < 200; ++i) {
        const std::string path = dir + "/p" + std::to_string(i) + ".asm";
        std::ofstream(path) << nested_loops(60 + i % 5);
        argv.push_back(path);
    }
    const std::string out = dir + "/out.jsonl";
    const double batch = timed_run(argv, out.c_str());
    std::ifstream results(out);
    const std::regex cycles_key("\"cycles\":([0-9]+)");
    std::string line;
    double cycles = 0;
    int stopped = 0;
    while (std::getline(results, line)) {
        std::smatch m;
        if (std::regex_search(line, m, cycles_key)) {
            cycles += std::stod(m[1]);
        }
        stopped += line.find("\"status\":\"stopped\"") != std::string::npos;
    }
    const double model = model_cycles_per_second();
    std::printf("200 programs in one call: %d stopped, %.1f million cycles in %.3f s = %.1f "
                "million cycles/s (goal 50: %.2f x the goal; the model alone: %.1f million, "
                "kyrrun reaches %.2f of it)\n",
                stopped, cycles / 1e6, batch, cycles / batch / 1e6, cycles / batch / 50e6,
                model / 1e6, cycles / batch / model);

    const std::string small = dir + "/small.asm";
    std::ofstream(small) << "LDI R1, 6\nSTS $82, R1\nSTOP\n";
    const double truth = median_run({"/bin/true"}, 101);
    const double one = median_run({KYRRUN_PATH, small}, 101);
    std::printf("one small program: %.2f ms, /bin/true %.2f ms: %.2f x (goal: at most 3 x)\n",
                one * 1e3, truth * 1e3, one / truth);
    test_file_against_plain_calls(dir);
    waveform_of_a_million_cycles(dir);
    std::string cleanup = "rm -rf '" + dir + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
