/*
 * Sorts a source path into usable, not a regular file, or too large, using the error-code calls so
 * that a failed query becomes a result instead of an exception.
 */
#include "debugger/app/source_file.h"

#include "filecheck/file_check.h"

#include <filesystem>
#include <system_error>

SourceCheck checkSource(const std::string &path, std::uintmax_t *size) {
    std::error_code failed;
    const std::filesystem::path file = path_of(path);
    if (!std::filesystem::is_regular_file(file, failed)) {
        return SourceCheck::notAFile;
    }
    const std::uintmax_t bytes = std::filesystem::file_size(file, failed);
    if (failed) {
        return SourceCheck::notAFile;
    }
    if (size != nullptr) {
        *size = bytes;
    }
    // A file of exactly 4194304 bytes still passes.
    return bytes > largestSourceBytes ? SourceCheck::tooLarge : SourceCheck::fine;
}

std::string sourceTooLargeText(std::uintmax_t size) {
    return "El fuente ocupa " + std::to_string(size) +
           " bytes: el depurador no ensambla fuentes de más de 4 MB.";
}
