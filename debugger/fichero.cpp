/*
 * Reads and writes whole files at the path last given to setPath, opening the file anew for each
 * operation. Reading and writing report their outcome by the result alone, while setPath and
 * fileSize also send messages to the optional log callback.
 */
#include "fichero.h"

#include <fstream>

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
    std::ifstream file(path, std::ios::binary);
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
    std::ifstream file(path, std::ios::binary);
    // A file that did not open makes this seek fail too, and a file of another length is refused
    // before the buffer is touched.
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
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file.is_open()) {
        return false;
    }
    file.write(reinterpret_cast<const char *>(bytes), static_cast<std::streamsize>(count));
    // Closing flushes: a full disk shows up here.
    file.close();
    // close does not clear an earlier write error, so this one test covers both steps.
    return !file.fail();
}
