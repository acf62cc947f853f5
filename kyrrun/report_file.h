// A report file written whole or not at all: into a temporary file in the same folder, renamed
// over the name only once everything is in it, so that an interrupted run never leaves half a
// report where an old one was.
#pragma once

#include <cstdio>
#include <string>

class report_file {
  public:
    report_file() = default;
    report_file(const report_file &) = delete;
    report_file &operator=(const report_file &) = delete;
    ~report_file(); // not committed: the temporary file is removed

    // False, with `why`, when the temporary file cannot be made.
    bool open(const std::string &path, std::string &why);
    FILE *stream() const { return file; }
    // Everything out, and the name given to it; false, with `why`, when any of it failed.
    bool commit(std::string &why);

  private:
    std::string path, temporary;
    FILE *file = nullptr;
};

// The whole text as the file's content; false with `why`.
bool write_report_file(const std::string &path, const std::string &text, std::string &why);
