/*
 * Reads and writes length-prefixed messages on a C stream. The reader gathers header lines up to a
 * blank one, keeps the last usable length, then takes exactly that many body bytes, even for a
 * body it will refuse, so that the next call starts at the next frame. Header problems are held
 * back until the body is consumed. The writer sends header and body, then flushes.
 */
#include "lsp/framing.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

constexpr std::size_t longest_header_line = 8192;

// One header line without its end ("\r\n", or a bare "\n" from a lenient client); false at the
// end of the stream.
bool read_header_line(FILE *input, std::string &line, bool &too_long) {
    line.clear();
    too_long = false;
    int c = 0;
    while ((c = std::fgetc(input)) != EOF) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return true;
        }
        // Bytes past the limit are dropped but still read up to the newline, so a huge line costs
        // no memory and the next one starts in the right place.
        if (line.size() < longest_header_line) {
            line += static_cast<char>(c);
        } else {
            too_long = true;
        }
    }
    return false;
}

// Only a is folded, so b must be given in lower case. Both must end together: a mere prefix such
// as "content" does not match.
bool same_caseless(const std::string &a, const char *b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}

} // namespace

frame read_frame(FILE *input) {
    long long length = -1;
    std::string problem;
    std::string line;
    bool too_long = false;
    bool any_header = false;
    for (;;) {
        if (!read_header_line(input, line, too_long)) {
            return {frame_status::closed, "", ""};
        }
        if (line.empty() && !too_long) {
            if (any_header) {
                break;
            }
            continue; // blank lines between frames are let pass
        }
        any_header = true;
        const std::size_t colon = line.find(':');
        if (too_long || colon == std::string::npos) {
            // Noted rather than returned, since a Content-Length in another line still tells how
            // many bytes to skip.
            problem = "cabecera ilegible";
            continue;
        }
        if (same_caseless(line.substr(0, colon), "content-length")) {
            const std::string value = line.substr(colon + 1);
            char *end = nullptr;
            const long long n = std::strtoll(value.c_str(), &end, 10);
            while (*end == ' ' || *end == '\t') {
                ++end;
            }
            // strtoll skips leading blanks and the loop above trailing ones: " 42 " gives 42,
            // while "42x" is refused.
            if (end == value.c_str() || *end != '\0' || n < 0) {
                problem = "Content-Length no es un número";
            } else {
                length = n;
            }
        }
    }
    // Without a length there is no telling where the body ends, so none is read.
    if (length < 0) {
        return {frame_status::malformed, "", problem.empty() ? "falta Content-Length" : problem};
    }
    const bool kept = static_cast<unsigned long long>(length) <= longest_body;
    std::string body;
    if (kept) {
        body.resize(static_cast<std::size_t>(length));
    }
    std::size_t got = 0;
    char scratch[65536];
    while (got < static_cast<unsigned long long>(length)) {
        const unsigned long long remaining = static_cast<unsigned long long>(length) - got;
        // Never asks for more than the body has left, since further bytes belong to the next
        // frame.
        const std::size_t want = static_cast<std::size_t>(
            kept ? remaining : std::min<unsigned long long>(remaining, sizeof scratch));
        const std::size_t n = std::fread(kept ? &body[got] : scratch, 1, want, input);
        if (n == 0) {
            return {frame_status::closed, "", ""};
        }
        got += n;
    }
    if (!kept) {
        return {frame_status::malformed, "", "mensaje demasiado largo"};
    }
    if (!problem.empty()) {
        return {frame_status::malformed, "", problem};
    }
    return {frame_status::message, std::move(body), ""};
}

bool write_frame(FILE *output, const std::string &body) {
    const std::string header = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    return std::fwrite(header.data(), 1, header.size(), output) == header.size() &&
           std::fwrite(body.data(), 1, body.size(), output) == body.size() &&
           std::fflush(output) == 0;
}
