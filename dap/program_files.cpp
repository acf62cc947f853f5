/*
 * Turns the files a launch names into memory images. Both loaders read through one helper, which
 * turns away a file over the caller's limit before anything is copied into a fixed-size image. A
 * source also goes through the assembler, which supplies its map and messages.
 */
#include "dap/program_files.h"

#include "asm/assemble_text.h"
#include "filecheck/file_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

// The whole file, or nothing when it is no regular file or cannot be read (a FIFO would hold the
// adapter for ever).
std::optional<std::string> fileBytes(const std::string &path, std::size_t limit) {
    std::error_code error;
    // The error_code overloads report instead of throwing. A failed file_size returns the largest
    // uintmax_t, which is over the limit, so that failure ends here too.
    if (!std::filesystem::is_regular_file(path_of(path), error) ||
        std::filesystem::file_size(path_of(path), error) > limit) {
        return std::nullopt;
    }
    std::ifstream in(path_of(path), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

bool endsWith(const std::string &text, const std::string &suffix) {
    // The strict comparison means that a name consisting only of ".asm" is no source. Case matters
    // as well: "a.ASM" is taken as an image.
    return text.size() > suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

LoadedProgram loadProgram(const std::string &path) {
    // ok starts false and is set only on the two paths that succeed, so each early return reports
    // a failure.
    LoadedProgram program;
    const bool source = endsWith(path, ".asm");
    const std::optional<std::string> bytes =
        fileBytes(path, source ? std::size_t(16) << 20 : code_memory_bytes);
    if (!bytes) {
        program.error = "No se puede leer «" + path + "»";
        return program;
    }
    if (!source) {
        if (bytes->empty() || bytes->size() % 2 != 0) {
            program.error = "«" + path +
                            "» no es una imagen de programa: de 2 a 512 bytes, en "
                            "número par";
            return program;
        }
        std::copy(bytes->begin(), bytes->end(), program.image.begin());
        program.ok = true;
        return program;
    }
    const text_assembly assembled = assemble_text(*bytes);
    // Kept before the result is checked, so that the messages of a successful assembly reach the
    // caller too.
    program.diagnostics = assembled.diagnostics;
    if (assembled.code != 0) {
        program.error = "«" + path + "» no se ensambla";
        if (!assembled.diagnostics.empty()) {
            program.error += ":\n" + assembled.diagnostics;
        }
        return program;
    }
    program.image = assembled.image;
    program.source = *bytes;
    program.map = SourceMap::parse(assembled.map);
    program.ok = true;
    return program;
}

std::optional<DataMemoryImage> loadDataFile(const std::string &path, std::string &error) {
    const std::optional<std::string> bytes = fileBytes(path, data_memory_size);
    if (!bytes) {
        error = "No se puede leer el fichero de datos «" + path + "» (como mucho 256 bytes)";
        return std::nullopt;
    }
    // An empty file is accepted as well and leaves the image all zeros.
    DataMemoryImage image{};
    std::copy(bytes->begin(), bytes->end(), image.begin());
    return image;
}
