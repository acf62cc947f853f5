/*
 * Reads and writes messages that announce their own length. Header lines are taken one by one up
 * to a blank line, then exactly the announced number of bytes is read as the body, so each call
 * relies on the one before having stopped right after its frame. The end of the input, even inside
 * a header or a body, gives a frame of kind end, and the part already read is dropped.
 */
#include "dap/frames.h"

#include <cctype>

namespace {

// One header line without its line end; false at the end of the input.
bool headerLine(std::FILE *in, std::string &line) {
    line.clear();
    for (int c = std::fgetc(in); c != EOF; c = std::fgetc(in)) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return true;
        }
        // Characters past 1024 are read but not kept, which bounds the memory used while the
        // line's end is still found.
        if (line.size() < 1024) {
            line += static_cast<char>(c);
        }
    }
    return false;
}

std::string lowered(std::string text) {
    for (char &c : text) {
        // tolower is undefined for negative values other than EOF, which a plain char may hold,
        // hence the cast.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

Frame readFrame(std::FILE *in, std::size_t largest) {
    Frame frame;
    std::string line;
    long long length = -1;
    bool badLength = false;
    bool anyLine = false;
    for (;;) {
        if (!headerLine(in, line)) {
            frame.kind = Frame::Kind::end;
            return frame;
        }
        if (line.empty()) {
            if (!anyLine) {
                continue; // blank lines between frames
            }
            break;
        }
        anyLine = true;
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos && lowered(line.substr(0, colon)) == "content-length") {
            std::size_t at = colon + 1;
            while (at < line.size() && line[at] == ' ') {
                ++at;
            }
            long long value = 0;
            std::size_t digits = 0;
            for (; at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])); ++at) {
                value = value * 10 + (line[at] - '0');
                // Stopping at the 13th digit keeps the value far from overflow. "42" gives 4, then
                // 42; no digits at all, or anything left after them, even a space, makes the
                // header invalid.
                if (++digits > 12) {
                    break;
                }
            }
            badLength = digits == 0 || digits > 12 || at != line.size();
            length = badLength ? -1 : value;
        }
    }
    if (length < 0) {
        frame.kind = Frame::Kind::malformed;
        frame.error =
            badLength ? "Cabecera Content-Length no válida" : "Falta la cabecera Content-Length";
        return frame;
    }
    // An oversized body is still read through, in pieces of up to 4096 bytes and without being
    // stored, so that the next call starts at a header.
    const bool tooLong = static_cast<unsigned long long>(length) > largest;
    std::string body;
    char buffer[4096];
    for (long long left = length; left > 0;) {
        const std::size_t want = left < static_cast<long long>(sizeof buffer)
                                     ? static_cast<std::size_t>(left)
                                     : sizeof buffer;
        const std::size_t got = std::fread(buffer, 1, want, in);
        if (got == 0) {
            frame.kind = Frame::Kind::end;
            return frame;
        }
        if (!tooLong) {
            body.append(buffer, got);
        }
        left -= static_cast<long long>(got);
    }
    if (tooLong) {
        frame.kind = Frame::Kind::malformed;
        frame.error = "Mensaje demasiado largo (" + std::to_string(length) + " bytes)";
        return frame;
    }
    frame.kind = Frame::Kind::message;
    frame.body = std::move(body);
    return frame;
}

std::string frameOf(const std::string &body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}
