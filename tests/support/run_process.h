// Runs a program with arguments and a standard input, collecting its output and exit code.
#pragma once

#include <string>
#include <vector>

struct process_result {
    int exit_code = -1; // -1 when it did not exit normally
    std::string out;
    std::string err;
};

process_result run_process(const std::vector<std::string> &argv, const std::string &input = "");

// In a forked child: becomes the program (argv[0] is its path); exit code 127 if it cannot.
[[noreturn]] void exec_program(const std::vector<std::string> &argv);

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &bytes);
bool file_exists(const std::string &path);

// A fresh private directory under the system's temporary directory, removed on destruction.
class temp_dir {
  public:
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir &) = delete;
    temp_dir &operator=(const temp_dir &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};
