#include "debugger/app/work_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Empty when `directory` exists, is a real directory, belongs to the user and is closed to
// others; otherwise why not.
std::string unsafeBecause(const std::string &directory) {
    struct stat info;
    if (lstat(directory.c_str(), &info) != 0) {
        return directory + ": " + std::strerror(errno);
    }
    if (S_ISLNK(info.st_mode)) {
        return directory + " es un enlace simbólico";
    }
    if (!S_ISDIR(info.st_mode)) {
        return directory + " no es un directorio";
    }
    if (info.st_uid != getuid()) {
        return directory + " pertenece a otro usuario";
    }
    if ((info.st_mode & 077) != 0) {
        return directory + " es accesible para otros usuarios";
    }
    return {};
}

// Creates the directory when missing, then checks it.
std::string unusableBecause(const std::string &directory) {
    if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        return directory + ": " + std::strerror(errno);
    }
    return unsafeBecause(directory);
}

std::string withSlash(std::string directory) {
    if (directory.empty() || directory.back() != '/') {
        directory += '/';
    }
    return directory;
}

std::string environment(const char *name) {
    const char *value = std::getenv(name);
    return value != nullptr ? value : "";
}

WorkFiles filesIn(const std::string &directory, const std::string &notice = "") {
    const std::string d = withSlash(directory);
    return {d, d + "KYRASM_temporal.bin", d + "KYRASM_temporal.asm", d + "KYRASM_errores.txt",
            notice};
}

// The fresh directory made when the usual one was refused; it serves the rest of the run.
std::string &freshDirectory() {
    static std::string directory;
    return directory;
}

} // namespace

std::optional<WorkFiles> prepareWorkFiles(std::string &problem) {
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && unsafeBecause(runtime).empty()) {
        const std::string directory = withSlash(runtime) + "kyr";
        if (unusableBecause(directory).empty()) {
            return filesIn(directory);
        }
    }

    const std::string temporary = environment("TMPDIR");
    const std::string base = withSlash(temporary.empty() ? "/tmp" : temporary);
    const std::string usual = base + "kyr-" + std::to_string(getuid());
    const std::string refused = unusableBecause(usual);
    if (refused.empty()) {
        return filesIn(usual);
    }
    // Another user may have planted the usual name, and the user cannot remove it: go on in a
    // directory nobody else can have chosen.
    if (!freshDirectory().empty() && unsafeBecause(freshDirectory()).empty()) {
        return filesIn(freshDirectory());
    }
    std::string pattern = usual + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        problem = refused + "; " + pattern + ": " + std::strerror(errno);
        return std::nullopt;
    }
    freshDirectory() = name.data();
    return filesIn(freshDirectory(),
                   "Directorio de trabajo rechazado (" + refused + "); se usa " + freshDirectory());
}
