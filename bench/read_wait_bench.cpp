// CPU time spent by read_bytes while a silent line runs out its time-out, against a loop that
// polls the clock and the byte count without sleeping, measured in the same run.
#include "board/serial_port.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// User and system time are added, since work done inside the kernel for a wait is charged to the
// latter.
double cpu_seconds() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct figures {
    double wall;
    double cpu;
};

template <typename Wait> figures measure(Wait wait) {
    // The CPU readings enclose the wall clock's, so both cover the whole wait.
    const double cpu_before = cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    wait();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    return {wall.count(), cpu_seconds() - cpu_before};
}

} // namespace

int main() {
    // Nothing is written to the master, so the port on its other end stays silent; closing it
    // before both waits end would hang up the line.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("pseudo-terminal");
        return 1;
    }
    const port_handle port = open_port(ptsname(master));
    configure_port(port, B115200, "8N1");
    set_read_timeout(port, 10);

    unsigned char buffer[3];
    const figures kernel_wait = measure([&] { read_bytes(port, buffer, 3); });
    const figures spinning = measure([&] {
        // No byte arrives, so the count stays below 3 and the clock ends the loop after three
        // seconds.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < limit && bytes_available(port) < 3) {
        }
    });

    std::printf("silent 3-byte read  : wall %.3f s, cpu %.4f s\n", kernel_wait.wall,
                kernel_wait.cpu);
    std::printf("spinning wait (base): wall %.3f s, cpu %.4f s\n", spinning.wall, spinning.cpu);
    // The floor of one microsecond keeps a CPU reading of zero from dividing by zero: 3 s against
    // 0 prints 3000000 x.
    std::printf("cpu ratio spinning / read_bytes: %.0f x\n",
                spinning.cpu / (kernel_wait.cpu > 1e-6 ? kernel_wait.cpu : 1e-6));
    close_port(port);
    close(master);
    return 0;
}
