// Free functions over the operating system's serial device. A port is a descriptor (a handle on
// Windows); every diagnostic is one console line on standard output.
#pragma once

#include <chrono>

#ifdef _WIN32
#include <cstdint>
// The Windows types spelt out, so that <windows.h> and its macros stay out of the window code
// that includes the board link: they rename toolkit members such as GetClassInfo.
struct _DCB;                      // DCB, complete where <windows.h> is included
using port_handle = void *;       // HANDLE
using port_speed = unsigned long; // DWORD
using port_settings = _DCB;
inline const port_handle invalid_port = reinterpret_cast<port_handle>(std::intptr_t{-1});
#else
#include <termios.h>
using port_handle = int;
using port_speed = speed_t;
using port_settings = termios;
constexpr port_handle invalid_port = -1;
#endif

// Refuses anything but a character device, and a line that another program holds (console
// line "Puerto en uso por otro programa."); the line is then held exclusively until
// close_port, which also puts back the terminal settings it had.
port_handle open_port(const char *device);
// Whether the device is there but another program holds it, as open_port would find it now.
// Prints nothing.
bool port_in_use(const char *device);
// Whether no device of that name exists at all. Prints nothing.
bool port_missing(const char *device);
// Raw mode at the given speed; framing "8N1", "8E1", "7E1", "7O1" or "7S1" (first three
// characters compared). Returns the settings it applied. Handed a port that did not open, it
// fails at the system call and prints its line, as every operation here does.
port_settings configure_port(port_handle port, port_speed speed, const char *framing);
// 1 on success, 0 on failure.
int set_read_timeout(port_handle port, unsigned char tenths);
int bytes_available(port_handle port);
// Waits up to count x the port's time-out (VTIME tenths, 10 when VTIME is 0) for count
// bytes and returns as soon as they are there: the count read, 0 on time-out, -1 when the port
// settings cannot be read.
// `tenth` is the length of one VTIME unit; tests shorten it, everything else keeps 100 ms.
int read_bytes(port_handle port, unsigned char *buffer, int count,
               std::chrono::microseconds tenth = std::chrono::milliseconds(100));
// Waits up to `wait` for the first byte, then takes those that have come, at most `count`,
// whatever the port's time-out: the count read, 0 when none came in time, -1 when the line is
// gone (hang-up, I/O error) or the port is not open.
int read_available(port_handle port, unsigned char *buffer, int count,
                   std::chrono::milliseconds wait);
int write_bytes(port_handle port, const unsigned char *data, int count);
// 1 if closed, 0 otherwise (and for an invalid port).
int close_port(port_handle port);
