// File access for the memory images: measure a file, read it whole, write a buffer, and report
// to the debug log under the prefix "fichero: ".
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Receives one finished log line (UTF-8).
using LogSink = std::function<void(const std::string &line)>;

class FileAccess {
  public:
    explicit FileAccess(LogSink logList) : logList(std::move(logList)) {}

    void log(const std::string &text);
    // The path in the system's multibyte encoding.
    void setPath(const std::string &newPath);
    // The size in bytes; -1 without a path or when the file cannot be opened.
    long fileSize();
    // Reads the whole file when its size is exactly `expected`; false otherwise.
    bool readInto(std::uint8_t *buffer, long expected);
    // Replaces the file's content; false when it cannot be opened or written.
    bool writeFrom(const std::uint8_t *bytes, std::size_t count);

  private:
    std::string path;
    LogSink logList;
};
