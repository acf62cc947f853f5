// A debug adapter started beside the test, spoken to over pipes in the protocol's frames: the
// requests it is sent, their responses, and the events that come meanwhile, kept until asked.
#pragma once

#include "tests/support/child_process.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

class DapClient {
  public:
    using json = nlohmann::json;
    static constexpr std::chrono::milliseconds patience{10000};

    // `quiet`: the adapter's standard error (the link's log) goes nowhere.
    explicit DapClient(const std::vector<std::string> &argv, bool quiet = false);
    ~DapClient(); // ends the adapter if it still runs
    DapClient(const DapClient &) = delete;
    DapClient &operator=(const DapClient &) = delete;

    void sendRaw(const std::string &bytes);
    // The request's response; null after the time-out.
    json request(const std::string &command, const json &arguments = json::object());
    // The next response, whatever it answers (a malformed frame's has request_seq 0).
    json response();
    // The first event of that name, kept or coming; null after the time-out.
    json event(const std::string &name,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(patience));
    // Every event of that name kept so far, taken.
    std::vector<json> takeEvents(const std::string &name);
    void closeInput();
    // The exit code once it ended (-1 when killed or still running at the time-out).
    int wait(std::chrono::milliseconds timeout = std::chrono::milliseconds(patience));

  private:
    // The next message, or null after the time-out.
    json next(std::chrono::milliseconds timeout);

    child_process adapter;
    int seq = 0;
    std::string pending;   // output not yet taken as frames
    std::deque<json> kept; // events (and unasked responses) not taken yet
};
