// The frames JSON messages travel in over a pipe: a Content-Length header, a blank line, the body.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

// The message as one frame, ready to write.
std::string json_frame(const nlohmann::json &message);

enum class frame_take { whole, partial, malformed };

// Takes the first frame off the front of `buffer` and puts its body in `body` (`whole`); leaves
// the buffer as it is while the frame is not all there (`partial`) or the header is no
// Content-Length (`malformed`).
frame_take take_frame(std::string &buffer, std::string &body);
