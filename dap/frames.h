// The protocol's framing on a byte stream: a header of "Name: value" lines ended by CR LF, of
// which Content-Length counts the bytes of the JSON body after the blank line.
#pragma once

#include <cstdio>
#include <string>

struct Frame {
    enum class Kind { message, end, malformed };
    Kind kind = Kind::end;
    std::string body;  // a message's JSON text
    std::string error; // why a frame is malformed
};

// The next frame of `in`. A malformed header is skipped up to its blank line, so that the frames
// after it are read as they come. Frames above `largest` bytes are refused (and skipped).
Frame readFrame(std::FILE *in, std::size_t largest = 1 << 20);
// The frame that carries `body`.
std::string frameOf(const std::string &body);
