// The board's serial device: a pseudo-terminal whose device side stays open for the whole run,
// so that the debugger can open and close it for every request.
#pragma once

#include <string>

class pty_device {
  public:
    pty_device() = default;
    ~pty_device();
    pty_device(const pty_device &) = delete;
    pty_device &operator=(const pty_device &) = delete;

    // Opens the pseudo-terminal in raw mode; false with `error` set when it cannot.
    bool open(std::string &error);
    // Makes `path` a symbolic link to the device. Refuses a path that exists and is not a
    // symbolic link; an old link is replaced.
    bool link(const std::string &path, std::string &error);

    // A client that died while it held the line leaves the line in exclusive mode, which keeps
    // every later client out until the mode is cleared. A live client holds the line's lock as
    // well: when nobody does, the mode is stale and goes.
    void release_stale_exclusive() const;

    // The board's end of the line, non-blocking.
    int line() const { return master; }
    const std::string &path() const { return device; }

  private:
    int master = -1;
    int device_side = -1;
    std::string device;
    std::string link_path;
};
