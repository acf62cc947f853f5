// The board's serial device: a pseudo-terminal whose device side stays open for the whole run,
// so that the debugger can open and close it for every request. Its board end is in packet
// mode, so that a client's flush of the line is told in line with the bytes; and the device is
// watched, so that the board learns when its clients come and go.
#pragma once

#include <cstddef>
#include <cstdint>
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

    // What the board end reads: bytes a client sent, or word that a client flushed the line.
    struct received {
        std::size_t count = 0; // bytes now in the buffer
        bool flushed = false;
    };
    // Up to `size` bytes from the line; nothing (count 0) when none are waiting.
    received receive(std::uint8_t *buffer, std::size_t size) const;

    // Drops the replies waiting on the device side for a client to read them.
    void drop_replies_not_taken() const;

    // Readable when clients opened or closed the device; -1 when it cannot be watched.
    int client_watch() const { return watch; }
    // Takes in what the watch says; true when every client had closed the line at some moment
    // since the last call (a new one may have opened it again meanwhile).
    bool line_went_free();

    // The board's end of the line, non-blocking.
    int line() const { return master; }
    const std::string &path() const { return device; }

  private:
    int master = -1;
    int device_side = -1;
    int watch = -1;
    unsigned clients = 0; // opened by others and not closed yet
    std::string device;
    std::string link_path;
};
