/*
 * Builds the per-user directory's path, creates it if needed and hands out the file names only
 * after its type, owner and mode have been checked.
 */
#include "work_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

std::optional<WorkFiles> prepareWorkFiles(std::string &problem) {
    const char *base = std::getenv("TMPDIR");
    std::string directory = base != nullptr && *base != '\0' ? base : "/tmp";
    if (directory.back() != '/') {
        directory += '/';
    }
    directory += "kyr-" + std::to_string(getuid());

    struct stat info;
    // `lstat` examines a link itself; `stat` would follow it and the link test below could never
    // succeed.
    if (lstat(directory.c_str(), &info) != 0) {
        // A directory just made is read back, so it goes through the same checks as an old one.
        if (errno != ENOENT || mkdir(directory.c_str(), 0700) != 0 ||
            lstat(directory.c_str(), &info) != 0) {
            problem = directory + ": " + std::strerror(errno);
            return std::nullopt;
        }
    }
    if (S_ISLNK(info.st_mode)) {
        problem = directory + " es un enlace simbólico";
    } else if (!S_ISDIR(info.st_mode)) {
        problem = directory + " no es un directorio";
    } else if (info.st_uid != getuid()) {
        problem = directory + " pertenece a otro usuario";
    } else if ((info.st_mode & 077) != 0) {
        problem = directory + " es accesible para otros usuarios";
    }
    // `problem` doubles as the failure flag, so it must be empty on entry.
    if (!problem.empty()) {
        return std::nullopt;
    }
    directory += '/';
    return WorkFiles{directory, directory + "KYRASM_temporal.bin",
                     directory + "KYRASM_temporal.asm", directory + "KYRASM_errores.txt"};
}
