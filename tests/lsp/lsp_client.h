// kyrlsp run beside the test, spoken to in frames over its standard input and output.
#pragma once

#include "tests/support/child_process.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

class lsp_client {
  public:
    explicit lsp_client(const std::vector<std::string> &argv);
    // Destroying it kills the server if it still runs.
    lsp_client(const lsp_client &) = delete;
    lsp_client &operator=(const lsp_client &) = delete;

    void send_raw(const std::string &bytes);
    void send(const nlohmann::json &message); // framed
    // The next frame's body as JSON; a null value after the time-out or the end of output.
    nlohmann::json receive(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Sends a request and returns its reply, keeping the notifications that came first.
    nlohmann::json request(const std::string &method, const nlohmann::json &params);
    void notify(const std::string &method, const nlohmann::json &params);
    // initialize and initialized.
    nlohmann::json start();
    void close_input();
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(30));

    std::vector<nlohmann::json> notifications;

  private:
    child_process server_;
    int next_id_ = 1;
    std::string pending_; // output not yet taken as frames
};
