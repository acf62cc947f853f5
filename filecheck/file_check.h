// What the console tools ask of the files they are given: whether writing one would destroy
// another they read or write, and whether a name is a file that can be read to its end.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

// Whether the two names are one file (through links, /proc/self/fd or any other way). Devices
// such as /dev/null or a terminal take any number of writers unharmed: they never count.
bool same_file(const std::string &a, const std::string &b);
// Whether the name is the file open as this process's standard input or output (0 or 1), as
// same_file judges it.
bool same_as_stream(const std::string &name, int stream);
// Whether the two standard streams (0, 1 or 2) are open on one file, as same_file judges it.
bool same_stream_file(int a, int b);
// Whether the name is one of the files given, or standard input or output.
bool clashes(const std::string &name, std::initializer_list<const char *> others);

// Whether the name is something other than a regular file or a folder: a FIFO, which may never
// be written, or a device, which may never end. Such a name is refused before it is opened.
bool is_special_file(const std::string &name);

// Whether the name is there but this process may not open it to read and write (its permissions
// refuse). On Windows a port that refuses access is one that another program holds: never here.
bool may_not_open(const std::string &name);

// The file system library's path for a name held as narrow text. On Windows that text is UTF-8
// (the programs' manifest makes it the code page of their arguments and system calls), which the
// library would read in the C runtime's own 8-bit encoding instead; elsewhere the bytes are the
// name. Text that is no UTF-8 gives an empty path, which names no file.
std::filesystem::path path_of(const std::string &name);
