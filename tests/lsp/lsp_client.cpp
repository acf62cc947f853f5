/*
 * Drives a language server running as a child process: messages go out as framed JSON, and answers
 * are cut from the bytes it prints. A request carries a fresh number and reads until that number
 * comes back, setting other messages aside in notifications. The start handshake must come before
 * other requests, as the protocol demands.
 */
#include "tests/lsp/lsp_client.h"

#include "tests/support/framed_json.h"

using nlohmann::json;

lsp_client::lsp_client(const std::vector<std::string> &argv) : server_(argv) {}

void lsp_client::send_raw(const std::string &bytes) {
    server_.write_input(bytes);
}

void lsp_client::send(const json &message) {
    send_raw(json_frame(message));
}

json lsp_client::receive(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::string body;
        // Held bytes are tried before reading, since one read may bring several frames or only
        // part of one; what is left stays in pending_ for the next call.
        const frame_take take = take_frame(pending_, body);
        if (take == frame_take::whole) {
            // With exceptions off, bad JSON gives a discarded value, which is not null, so
            // request() tests for both.
            return json::parse(body, nullptr, false);
        }
        if (take == frame_take::malformed) {
            return json(); // the server must frame exactly so
        }
        // Each read gets only what remains, so trickling output cannot stretch the time-out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return json();
        }
        const std::string more = server_.read_some(left);
        if (more.empty()) {
            return json();
        }
        pending_ += more;
    }
}

json lsp_client::request(const std::string &method, const json &params) {
    const int id = next_id_++;
    send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
    for (;;) {
        json message = receive();
        if (message.is_null() || message.is_discarded()) {
            return json();
        }
        if (message.contains("id") && message["id"] == id) {
            return message;
        }
        notifications.push_back(std::move(message));
    }
}

void lsp_client::notify(const std::string &method, const json &params) {
    send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
}

json lsp_client::start() {
    json reply = request("initialize", {{"processId", nullptr}, {"capabilities", json::object()}});
    notify("initialized", json::object());
    return reply;
}

void lsp_client::close_input() {
    server_.close_input();
}

int lsp_client::wait(std::chrono::milliseconds timeout) {
    return server_.wait(timeout);
}
