#include "filecheck/replacing_file.h"

#include "filecheck/file_check.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

#ifdef _WIN32
constexpr const char *folder_separators = "/\\";
#else
constexpr const char *folder_separators = "/";
#endif

// The name whose file a write would replace: through a symbolic link its target, so that the
// link stays and what it names is written, as an open for writing would do.
std::string file_behind(const std::string &name) {
    std::error_code error;
    const std::filesystem::path path = path_of(name);
    if (!std::filesystem::is_symlink(path, error)) {
        return name;
    }
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? name : resolved.u8string();
}

// The folder part of a name, with its separator; empty for a name in the working folder.
std::string folder_of(const std::string &name) {
    const std::string::size_type slash = name.find_last_of(folder_separators);
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string base_of(const std::string &name) {
    const std::string::size_type slash = name.find_last_of(folder_separators);
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

// One source for both platforms; each part creates, pushes to disk and puts in place the new
// file over its own system API.
#ifdef _WIN32
#include "filecheck/replacing_file_windows.inc"
#else
#include "filecheck/replacing_file_posix.inc"
#endif

bool replacing_file::open(const std::string &name, bool binary) {
    abandon();
    target = file_behind(name);
    if (is_special_file(target) || is_device(target)) {
        out = std::fopen(target.c_str(), binary ? "wb" : "w");
        return out != nullptr;
    }
    out = create_beside(target, binary, temporary);
    return out != nullptr;
}

bool replacing_file::commit() {
    if (out == nullptr) {
        errno = EBADF;
        return false;
    }
    bool written = std::fflush(out) == 0 && !std::ferror(out);
    if (temporary.empty()) {
        written = std::fclose(out) == 0 && written;
        out = nullptr;
        return written;
    }
    written = written && push_to_disk(out);
    int error = errno;
    written = std::fclose(out) == 0 && written;
    out = nullptr;
    if (written && put_in_place(temporary, target)) {
        temporary.clear();
        return true;
    }
    error = errno != 0 ? errno : error;
    abandon();
    errno = error != 0 ? error : EIO;
    return false;
}

void replacing_file::abandon() {
    const int error = errno;
    if (out != nullptr) {
        std::fclose(out);
        out = nullptr;
    }
    if (!temporary.empty()) {
        remove_file(temporary);
        temporary.clear();
    }
    errno = error;
}

bool replace_file_with(const std::string &name, const std::string &bytes, bool binary) {
    replacing_file file;
    if (!file.open(name, binary)) {
        return false;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) != bytes.size()) {
        const int error = errno;
        file.abandon();
        errno = error != 0 ? error : EIO;
        return false;
    }
    return file.commit();
}
