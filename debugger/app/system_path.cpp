/*
 * Turns narrow text into a path, catching a failed conversion on Windows.
 */
#include "system_path.h"

std::filesystem::path systemPath(const std::string &text) {
#ifdef _WIN32
    try {
        return std::filesystem::u8path(text);
    } catch (const std::exception &) { // not UTF-8
        return {};
    }
#else
    return text;
#endif
}
