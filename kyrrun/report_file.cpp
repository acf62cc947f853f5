/*
 * Writes a report under a temporary name and moves it into place at the end. The order is open,
 * write through stream(), then commit; leaving out the commit discards the text. A non-null file
 * marks a temporary file still in hand, which the destructor closes and removes.
 */
#include "kyrrun/report_file.h"

#include "filecheck/file_check.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

report_file::~report_file() {
    if (file != nullptr) {
        std::fclose(file);
        std::error_code ignored;
        std::filesystem::remove(path_of(temporary), ignored);
    }
}

bool report_file::open(const std::string &name, std::string &why) {
    path = name;
    std::random_device random;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
    temporary = name + suffix;
    file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        why = std::strerror(errno);
    }
    return file != nullptr;
}

bool report_file::commit(std::string &why) {
    // Cleared so that an old error is not reported; EIO stands in when the failure left no errno.
    errno = 0;
    const bool written = std::fflush(file) == 0 && !std::ferror(file);
    why = std::strerror(errno != 0 ? errno : EIO);
    const bool closed = std::fclose(file) == 0;
    // Cleared even if the close failed: the stream may not be used again, and the destructor would
    // otherwise close it twice.
    file = nullptr;
    if (written && closed) {
        std::error_code error;
        std::filesystem::rename(path_of(temporary), path_of(path), error);
        if (!error) {
            return true;
        }
        why = error.message();
    }
    std::error_code ignored;
    std::filesystem::remove(path_of(temporary), ignored);
    return false;
}

bool write_report_file(const std::string &path, const std::string &text, std::string &why) {
    report_file out;
    if (!out.open(path, why)) {
        return false;
    }
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), out.stream()) != text.size()) {
        why = std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    return out.commit(why);
}
