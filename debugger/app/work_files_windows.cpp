#include "debugger/app/work_files.h"

#include <windows.h>

std::optional<WorkFiles> prepareWorkFiles(std::string &problem) {
    // The user's own temporary folder: a fixed folder at the root of the disk may be missing
    // and would be shared by every user of the machine.
    char base[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof(base), base);
    if (length == 0 || length > sizeof(base)) {
        problem = "GetTempPath: error " + std::to_string(GetLastError());
        return std::nullopt;
    }
    std::string directory(base, length);
    if (directory.back() != '\\') {
        directory += '\\';
    }
    directory += "kyr";
    if (!CreateDirectoryA(directory.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        problem = directory + ": error " + std::to_string(GetLastError());
        return std::nullopt;
    }
    const DWORD attributes = GetFileAttributesA(directory.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        problem = directory + " no es un directorio";
        return std::nullopt;
    }
    directory += '\\';
    return WorkFiles{directory, directory + "KYRASM_temporal.bin",
                     directory + "KYRASM_temporal.asm", directory + "KYRASM_errores.txt", ""};
}
