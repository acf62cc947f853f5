// A program running beside the test, with pipes to its standard input and output.
#pragma once

#include <chrono>
#include <string>
#include <vector>

class child_process {
  public:
    // `quiet`: the program's standard error goes to /dev/null rather than the test's.
    explicit child_process(const std::vector<std::string> &argv, bool quiet = false);
    ~child_process(); // terminates the program if it still runs
    child_process(const child_process &) = delete;
    child_process &operator=(const child_process &) = delete;

    // The next line of standard output, without its newline; empty after the time-out.
    std::string read_line(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Whatever standard output has come (at least one byte); empty after the time-out or at its
    // end.
    std::string read_some(std::chrono::milliseconds timeout);
    void write_input(const std::string &text); // all of it, unless the program stopped reading
    void close_input();                        // once; later calls do nothing
    void signal(int number);
    // The exit code once the program ended (-1 when killed or still running at the time-out).
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    int pid() const { return pid_; }

  private:
    // Appends what standard output has by then; false after the time-out or at its end.
    bool fill(std::chrono::steady_clock::time_point deadline);

    int pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string pending_;
    bool exited_ = false;
    int exit_code_ = -1;
};
