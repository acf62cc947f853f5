#include "pty_device.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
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
    return true;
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
