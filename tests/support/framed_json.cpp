/*
 * Builds and splits messages made of a length header, a blank line and a JSON body, the length
 * counting the body's bytes.
 */
#include "tests/support/framed_json.h"

#include <cstdlib>

namespace {
const std::string length_header = "Content-Length: ";
const std::string header_end = "\r\n\r\n";
} // namespace

std::string json_frame(const nlohmann::json &message) {
    const std::string body = message.dump();
    return length_header + std::to_string(body.size()) + header_end + body;
}

frame_take take_frame(std::string &buffer, std::string &body) {
    const std::size_t blank = buffer.find(header_end);
    if (blank == std::string::npos) {
        return frame_take::partial;
    }
    if (buffer.compare(0, length_header.size(), length_header) != 0) {
        return frame_take::malformed; // the servers here frame exactly so
    }
    const std::size_t length = std::strtoul(buffer.c_str() + length_header.size(), nullptr, 10);
    // For the body {"a":1} the header takes 17 bytes, so blank is 17, start is 21 and the frame is
    // whole at 28 bytes. Anything after that stays for the next call.
    const std::size_t start = blank + header_end.size();
    if (buffer.size() < start + length) {
        return frame_take::partial;
    }
    body = buffer.substr(start, length);
    buffer.erase(0, start + length);
    return frame_take::whole;
}
