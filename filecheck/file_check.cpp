/*
 * Tells whether names and open streams lead to one file by turning each into a file_identity and
 * comparing the values, so the spelling of a name plays no part. The platform's included part
 * supplies the identities, and a missing one on either side makes the answer false. The kind of a
 * file is read through std::filesystem.
 */
#include "filecheck/file_check.h"

#include <filesystem>
#include <system_error>

// One source for both platforms; each part holds the same operations over its own system API.
#ifdef _WIN32
#include "filecheck/file_check_windows.inc"
#else
#include "filecheck/file_check_posix.inc"
#endif

bool same_file(const std::string &a, const std::string &b) {
    const std::optional<file_identity> first = identity_of(a), second = identity_of(b);
    return first && second && *first == *second;
}

bool same_as_stream(const std::string &name, int stream) {
    const std::optional<file_identity> file = identity_of(name), open = identity_of_stream(stream);
    return file && open && *file == *open;
}

bool same_stream_file(int a, int b) {
    const std::optional<file_identity> first = identity_of_stream(a),
                                       second = identity_of_stream(b);
    return first && second && *first == *second;
}

bool clashes(const std::string &name, std::initializer_list<const char *> others) {
    for (const char *other : others) {
        // A null entry is skipped, so an optional name can be passed as it is.
        if (other != nullptr && same_file(name, other)) {
            return true;
        }
    }
    return same_as_stream(name, 0) || same_as_stream(name, 1);
}

bool is_special_file(const std::string &name) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path_of(name), error);
    // A name that is not there, or whose status cannot be read, gives false too, so false does not
    // promise a file.
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

std::filesystem::path path_of(const std::string &name) {
#ifdef _WIN32
    try {
        return std::filesystem::u8path(name);
    } catch (const std::exception &) {
        return {};
    }
#else
    return name;
#endif
}
