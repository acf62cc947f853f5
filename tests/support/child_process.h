// A program running beside the test, with pipes to its standard input and output.
#pragma once

#include <chrono>
#include <string>
#include <vector>

class child_process {
  public:
    explicit child_process(const std::vector<std::string> &argv);
    ~child_process(); // terminates the program if it still runs
    child_process(const child_process &) = delete;
    child_process &operator=(const child_process &) = delete;

    // The next line of standard output, without its newline; empty after the time-out.
    std::string read_line(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void write_input(const std::string &text);
    void close_input();
    void signal(int number);
    // The exit code once the program ended (-1 when killed or still running at the time-out).
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    int pid() const { return pid_; }

  private:
    int pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string pending_;
    bool exited_ = false;
    int exit_code_ = -1;
};
