// Bytes between the page's script and the core: JavaScript arrays in, Uint8Array copies out.
#pragma once

#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

// The first N bytes of a JavaScript array (or typed array), zero where it is shorter.
template <std::size_t N> std::array<std::uint8_t, N> bytesOf(const emscripten::val &array) {
    std::array<std::uint8_t, N> bytes{};
    const std::vector<std::uint8_t> given =
        emscripten::convertJSArrayToNumberVector<std::uint8_t>(array);
    std::copy_n(given.begin(), std::min(given.size(), N), bytes.begin());
    return bytes;
}

// A Uint8Array of its own: it stays valid when the module's memory grows.
inline emscripten::val copyOf(const std::uint8_t *bytes, std::size_t count) {
    return emscripten::val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(count, bytes))
        .template call<emscripten::val>("slice");
}
