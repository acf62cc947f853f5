// A file written for the user whole or not at all: the text goes to a new file beside it, which
// takes the name only once every byte is on the disk. Until then, and when anything fails (a full
// disk, the file size limit, a kill), the old file keeps its content. A name that is a device or
// a pipe is written as it is: it has nothing to keep, and no folder to write beside it in.
#pragma once

#include <cstdio>
#include <string>

class replacing_file {
  public:
    replacing_file() = default;
    ~replacing_file() { abandon(); }
    replacing_file(const replacing_file &) = delete;
    replacing_file &operator=(const replacing_file &) = delete;

    // Ready to take the text; false (errno says why) when nothing can be written there. `binary`
    // matters on Windows only, where text mode writes CR LF.
    bool open(const std::string &name, bool binary);
    // Where the text goes, while open.
    FILE *stream() const { return out; }
    // The text in place of the old file; false (errno says why) when it did not all reach the
    // disk, and the old file is then as it was.
    bool commit();
    // Nothing replaced: the new file goes. Also when the object ends uncommitted.
    void abandon();

  private:
    FILE *out = nullptr;
    std::string target;    // the name whose file is replaced
    std::string temporary; // the new file beside it; empty when written in place
};

// The whole text, through a replacing_file; false (errno says why) when it was not written.
bool replace_file_with(const std::string &name, const std::string &bytes, bool binary);
