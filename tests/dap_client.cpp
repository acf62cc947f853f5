/*
 * Drives a debug adapter as a child process, writing framed JSON to its input and sorting what it
 * writes back. Output gathers in `pending`, next() cuts it into messages, and request(),
 * response() and event() each take the one they wait for and put the rest in `kept`. The last two
 * search `kept` in order of arrival before they read more. takeEvents() looks nowhere else, so it
 * sees just what earlier waits have collected.
 */
#include "tests/dap_client.h"

#include "tests/support/framed_json.h"

#include <stdexcept>

DapClient::DapClient(const std::vector<std::string> &argv, bool quiet) : adapter(argv, quiet) {}

DapClient::~DapClient() {
    // A chance to end on its own first; the child process kills it otherwise.
    closeInput();
    adapter.wait(std::chrono::milliseconds(2000));
}

void DapClient::sendRaw(const std::string &bytes) {
    adapter.write_input(bytes);
}

DapClient::json DapClient::request(const std::string &command, const json &arguments) {
    // Numbers start at 1001, clear of the small ones a test may put in its own raw frames. The
    // number is new, so no response to it can be in `kept` and just fresh messages need looking
    // at.
    const int mine = ++seq + 1000;
    sendRaw(json_frame(
        {{"seq", mine}, {"type", "request"}, {"command", command}, {"arguments", arguments}}));
    // One deadline for the whole wait, so a stream of unrelated events can't stretch it.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        json message = next(left);
        if (message.is_null()) {
            return message;
        }
        if (message.value("type", "") == "response" && message.value("request_seq", 0) == mine) {
            return message;
        }
        kept.push_back(std::move(message));
    }
}

DapClient::json DapClient::response() {
    for (auto at = kept.begin(); at != kept.end(); ++at) {
        if (at->value("type", "") == "response") {
            json found = *at;
            kept.erase(at);
            return found;
        }
    }
    for (;;) {
        // Each message gets the full patience anew, unlike in request() and event().
        json message = next(patience);
        if (message.is_null() || message.value("type", "") == "response") {
            return message;
        }
        kept.push_back(std::move(message));
    }
}

DapClient::json DapClient::event(const std::string &name, std::chrono::milliseconds timeout) {
    for (auto at = kept.begin(); at != kept.end(); ++at) {
        if (at->value("event", "") == name) {
            json found = *at;
            kept.erase(at);
            return found;
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        json message = next(left);
        if (message.is_null() || message.value("event", "") == name) {
            return message;
        }
        kept.push_back(std::move(message));
    }
}

std::vector<DapClient::json> DapClient::takeEvents(const std::string &name) {
    std::vector<json> found;
    for (auto at = kept.begin(); at != kept.end();) {
        if (at->value("event", "") == name) {
            found.push_back(*at);
            at = kept.erase(at);
        } else {
            ++at;
        }
    }
    return found;
}

DapClient::json DapClient::next(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::string body;
        // Buffered output is tried before the clock, since one read may bring several frames; a
        // message already here is returned even when the time left is zero or negative.
        const frame_take take = take_frame(pending, body);
        if (take == frame_take::whole) {
            return json::parse(body);
        }
        if (take == frame_take::malformed) {
            throw std::runtime_error("the adapter wrote no Content-Length frame: " + pending);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return nullptr;
        }
        const std::string more = adapter.read_some(left);
        if (more.empty()) {
            return nullptr;
        }
        pending += more;
    }
}

void DapClient::closeInput() {
    adapter.close_input();
}

int DapClient::wait(std::chrono::milliseconds timeout) {
    return adapter.wait(timeout);
}
