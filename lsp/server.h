// The language server's answers: one message in, the messages to send back out. It owns the
// open documents; the protocol's framing and the streams are the caller's.
#pragma once

#include "lsp/document.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

class language_server {
  public:
    // The replies and notifications that one message's body calls for.
    std::vector<nlohmann::json> handle(const std::string &body);
    // A frame that could not be read: its error reply.
    nlohmann::json frame_error(const std::string &problem) const;

    bool finished() const { return exited_; }
    int exit_code() const { return shut_down_ ? 0 : 1; }

  private:
    void dispatch(const nlohmann::json &message, std::vector<nlohmann::json> &out);
    nlohmann::json request(const std::string &method, const nlohmann::json &params,
                           std::vector<nlohmann::json> &out, bool &failed);
    void notification(const std::string &method, const nlohmann::json &params,
                      std::vector<nlohmann::json> &out);
    void publish(const std::string &uri, std::vector<nlohmann::json> &out) const;
    const source_document *document(const nlohmann::json &params) const;

    nlohmann::json hover(const nlohmann::json &params) const;
    nlohmann::json definition(const nlohmann::json &params) const;
    nlohmann::json references(const nlohmann::json &params) const;
    nlohmann::json rename(const nlohmann::json &params, bool &failed, nlohmann::json &error) const;
    nlohmann::json document_symbols(const nlohmann::json &params) const;
    nlohmann::json completion(const nlohmann::json &params) const;
    nlohmann::json inlay_hints(const nlohmann::json &params) const;

    std::map<std::string, std::unique_ptr<source_document>> documents_;
    bool initialized_ = false;
    bool shut_down_ = false;
    bool exited_ = false;
};

// A message as sent: JSON text in which bytes that are not UTF-8 (a warning's lone byte of a
// longer character) become U+FFFD.
std::string message_text(const nlohmann::json &message);
