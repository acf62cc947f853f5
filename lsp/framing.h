// The protocol's frames on a byte stream: "Content-Length: N" headers, a blank line, N bytes.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

enum class frame_status {
    message,   // `body` holds one message
    malformed, // the headers were unusable or the body too long; the stream goes on
    closed,    // the stream ended
};

struct frame {
    frame_status status;
    std::string body;
    std::string problem; // what was wrong with a malformed frame
};

// Bodies longer than this are read past and refused.
constexpr std::size_t longest_body = 64u << 20;

frame read_frame(FILE *input);
// Returns false when the stream no longer takes bytes.
bool write_frame(FILE *output, const std::string &body);
