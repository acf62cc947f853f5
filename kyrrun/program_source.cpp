#include "kyrrun/program_source.h"

#include "asm/assembler.h"
#include "asm/memory.h"
#include "asm/scanner.h"
#include "asm/t-error.h"
#include "filecheck/file_check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

// The file's bytes, at most `limit` + 1 of them (one more than the largest size tells the caller
// it is too long), or nothing when it is no regular file or cannot be read: a FIFO could hold the
// run for ever, a device could fill the memory.
std::optional<std::string> file_bytes(const std::string &path, std::size_t limit) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path_of(path), error)) {
        return std::nullopt;
    }
    std::ifstream in(path_of(path), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[4096];
    while (bytes.size() <= limit) {
        const std::size_t room = limit - bytes.size();
        in.read(buffer, room < sizeof buffer ? static_cast<std::streamsize>(room + 1)
                                             : static_cast<std::streamsize>(sizeof buffer));
        if (in.gcount() == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

bool is_source(const std::string &path) {
    const std::string suffix = ".asm";
    return path.size() > suffix.size() &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The assembler's messages into a scratch file while it lives, then on standard error and kept.
class kept_diagnostics {
  public:
    explicit kept_diagnostics(std::string *told)
        : told(told), file(told != nullptr ? std::tmpfile() : nullptr) {
        if (file != nullptr) {
            before = diagnostics;
            diagnostics = file;
        }
    }
    ~kept_diagnostics() {
        if (file == nullptr) {
            return;
        }
        diagnostics = before;
        std::rewind(file);
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            told->append(buffer, n);
            std::fwrite(buffer, 1, n, stderr);
        }
        std::fclose(file);
    }
    kept_diagnostics(const kept_diagnostics &) = delete;
    kept_diagnostics &operator=(const kept_diagnostics &) = delete;
    FILE *stream() const { return file != nullptr ? file : stderr; }

  private:
    std::string *told;
    FILE *file;
    FILE *before = nullptr;
};

std::optional<program_image> assemble_source(const std::string &path, std::string &error,
                                             std::string *told) {
    FILE *source = open_source(path.c_str());
    if (source == nullptr) {
        error = "cannot open '" + path + "'";
        return std::nullopt;
    }
    const kept_diagnostics kept(told);
    // Read it whole first: the scanner ends the process on a read error (a folder, a bad
    // disk), and one bad file must not end the run of the others.
    if (!file_bytes(path, SIZE_MAX)) {
        std::fclose(source);
        std::fprintf(kept.stream(), "Can't read source file '%s'\n", path.c_str());
        error = "cannot read '" + path + "'";
        return std::nullopt;
    }
    source_name = path.c_str();
    const int code = assemble(source);
    std::fclose(source);
    program_image image{};
    copy_image(image.data());
    release_arena();
    source_name = "standard input";
    if (code != 0) {
        std::fputs(no_code_message, kept.stream());
        error = "'" + path + "' does not assemble (kyrasm code " + std::to_string(code) + ")";
        return std::nullopt;
    }
    return image;
}

} // namespace

std::optional<program_image> load_program(const std::string &path, std::string &error,
                                          std::string *told) {
    if (is_source(path)) {
        return assemble_source(path, error, told);
    }
    const std::optional<std::string> bytes = file_bytes(path, code_memory_bytes);
    if (!bytes) {
        error = "cannot read '" + path + "'";
        return std::nullopt;
    }
    // An empty image would run its zero words to the cycle limit: a mistake, never a program.
    if (bytes->empty() || bytes->size() > code_memory_bytes || bytes->size() % 2 != 0) {
        error = "'" + path + "' is not a program image: 2 to 512 bytes, an even number";
        return std::nullopt;
    }
    program_image image{};
    std::copy(bytes->begin(), bytes->end(), image.begin());
    return image;
}

std::optional<data_image> load_data(const std::string &path, std::string &error) {
    const std::optional<std::string> bytes = file_bytes(path, data_memory_size);
    if (!bytes) {
        error = "cannot read the data file '" + path + "'";
        return std::nullopt;
    }
    if (bytes->size() > data_memory_size) {
        error = "'" + path + "' is not a data memory image: at most 256 bytes";
        return std::nullopt;
    }
    data_image image{};
    std::copy(bytes->begin(), bytes->end(), image.begin());
    return image;
}
