#include "debugger/app/fichero.h"

#include "filecheck/file_check.h"
#include "filecheck/replacing_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

// Only regular files are opened: a FIFO would hold the window until some writer came, and a
// device may never end.
std::filesystem::file_status statusOf(const std::string &path) {
    std::error_code ignored;
    return std::filesystem::status(path_of(path), ignored);
}

void openRegular(std::ifstream &file, const std::string &path) {
    if (std::filesystem::is_regular_file(statusOf(path))) {
        file.open(path_of(path), std::ios::binary);
    }
}

} // namespace

void FileAccess::log(const std::string &text) {
    if (logList) {
        logList("fichero: " + text);
    }
}

void FileAccess::setPath(const std::string &newPath) {
    path = newPath;
    log("ruta del fichero: " + path);
}

long FileAccess::fileSize() {
    if (path.empty()) {
        return -1;
    }
    std::ifstream file;
    openRegular(file, path);
    if (!file.is_open()) {
        log("Imposible abrir fichero es NULL.");
    }
    file.seekg(0, std::ios::end);
    if (file.fail()) {
        log("Imposible hacer seekg.");
    }
    file.clear();
    const long size = file.is_open() ? static_cast<long>(file.tellg()) : -1;
    return size;
}

bool FileAccess::readInto(std::uint8_t *buffer, long expected) {
    if (path.empty()) {
        return false;
    }
    std::ifstream file;
    openRegular(file, path);
    file.seekg(0, std::ios::end);
    if (!file || static_cast<long>(file.tellg()) != expected) {
        return false;
    }
    file.seekg(0, std::ios::beg);
    file.read(reinterpret_cast<char *>(buffer), expected);
    // A read that fails part-way (a directory, an I/O error) is no successful load.
    return file.gcount() == expected;
}

bool FileAccess::writeFrom(const std::uint8_t *bytes, std::size_t count) {
    const std::filesystem::file_status status = statusOf(path);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return false;
    }
    // Whole or not at all: a full disk or a kill mid-write leaves the old file as it was.
    return replace_file_with(path, std::string(reinterpret_cast<const char *>(bytes), count), true);
}
