#include "sim/pty_device.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

pty_device::~pty_device() {
    if (!link_path.empty()) {
        // Only our own link goes: something else may have taken the name meanwhile.
        char target[PATH_MAX];
        const ssize_t n = readlink(link_path.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == device) {
            unlink(link_path.c_str());
        }
    }
    if (device_side >= 0) {
        close(device_side);
    }
    if (master >= 0) {
        close(master);
    }
    if (watch >= 0) {
        close(watch);
    }
}

bool pty_device::open(std::string &error) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        error = std::string("kyrsim: cannot open a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    fcntl(master, F_SETFD, FD_CLOEXEC);
    // The loop never waits on a write: a client that does not read must not stop the board.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    device = ptsname(master);
    device_side = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (device_side < 0) {
        error = "kyrsim: cannot open " + device + ": " + std::strerror(errno);
        return false;
    }
    termios raw;
    tcgetattr(device_side, &raw);
    cfmakeraw(&raw);
    tcsetattr(device_side, TCSANOW, &raw);
    int on = 1;
    if (ioctl(master, TIOCPKT, &on) != 0) {
        error = "kyrsim: cannot put " + device + " in packet mode: " + std::strerror(errno);
        return false;
    }
    // Without the watch a client that leaves is only noticed by its flush or the stall limit.
    watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch >= 0 &&
        inotify_add_watch(watch, device.c_str(), IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
        close(watch);
        watch = -1;
    }
    return true;
}

pty_device::received pty_device::receive(std::uint8_t *buffer, std::size_t size) const {
    // Packet mode: each read starts with TIOCPKT_DATA and the bytes, or is one status byte.
    std::uint8_t packet[1025];
    const ssize_t n = read(master, packet, std::min(size + 1, sizeof packet));
    received got;
    if (n <= 0) {
        return got;
    }
    if (packet[0] != TIOCPKT_DATA) {
        got.flushed = (packet[0] & (TIOCPKT_FLUSHREAD | TIOCPKT_FLUSHWRITE)) != 0;
        return got;
    }
    got.count = static_cast<std::size_t>(n - 1);
    std::copy(packet + 1, packet + n, buffer);
    return got;
}

void pty_device::drop_replies_not_taken() const {
    // Flushing the board's end would not reach them: they are in the device side's queue.
    tcflush(device_side, TCIFLUSH);
}

bool pty_device::line_went_free() {
    alignas(inotify_event) char events[4096];
    bool went_free = false;
    ssize_t n;
    while ((n = read(watch, events, sizeof events)) > 0) {
        for (char *at = events; at < events + n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            if (event->mask & IN_OPEN) {
                ++clients;
            } else if (event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) {
                clients -= clients > 0 ? 1 : 0;
                went_free = went_free || clients == 0;
            }
            at += sizeof(inotify_event) + event->len;
        }
    }
    return went_free;
}

bool pty_device::link(const std::string &path, std::string &error) {
    struct stat existing;
    if (lstat(path.c_str(), &existing) == 0) {
        if (!S_ISLNK(existing.st_mode)) {
            error = "kyrsim: " + path + " exists and is not a symbolic link; not replacing it";
            return false;
        }
        unlink(path.c_str());
    }
    if (symlink(device.c_str(), path.c_str()) != 0) {
        error = "kyrsim: cannot create the link " + path + ": " + std::strerror(errno);
        return false;
    }
    link_path = path;
    return true;
}

void pty_device::release_stale_exclusive() const {
    if (device_side >= 0 && flock(device_side, LOCK_EX | LOCK_NB) == 0) {
        ioctl(device_side, TIOCNXCL);
        flock(device_side, LOCK_UN);
    }
}
