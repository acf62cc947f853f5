#include "board/port_list.h"

#include <cctype>
#include <cstdlib>

namespace {

// The name without its number, and the number (-1 when it has none).
std::pair<std::string, long> splitNumber(const std::string &name) {
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) {
        --digits;
    }
    if (digits == name.size() || name.size() - digits > 9) {
        return {name, -1};
    }
    return {name.substr(0, digits), std::strtol(name.c_str() + digits, nullptr, 10)};
}

} // namespace

bool port_name_before(const std::string &a, const std::string &b) {
    const auto [stemA, numberA] = splitNumber(a);
    const auto [stemB, numberB] = splitNumber(b);
    if (stemA != stemB) {
        return stemA < stemB;
    }
    return numberA != numberB ? numberA < numberB : a < b;
}

// One source for every platform; each lists its ports its own way.
#ifdef _WIN32
#include "board/port_list_windows.inc"
#elif defined(__EMSCRIPTEN__)
// The page asks the browser for a port, which offers its own list.
std::vector<std::string> port_list() {
    return {};
}
#else
#include "board/port_list_posix.inc"
#endif
