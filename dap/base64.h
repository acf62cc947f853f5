// Memory travels in the protocol as base64 text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

std::string toBase64(const std::uint8_t *bytes, std::size_t count);
// Nothing when the text is not base64.
std::optional<std::vector<std::uint8_t>> fromBase64(const std::string &text);
