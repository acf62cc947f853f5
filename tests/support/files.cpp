/*
 * Reads and writes whole files in binary mode, so line ends are not translated on Windows, and
 * gives a test its own folder for as long as a temp_dir lives.
 */
#include "tests/support/files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#ifdef _WIN32
#include <random>
#else
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, just as an empty file does.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool file_exists(const std::string &path) {
    return std::filesystem::exists(path);
}

temp_dir::temp_dir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
#ifdef _WIN32
    // No mkdtemp here: a random name that did not exist before is just as much our own.
    std::random_device seed;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const std::filesystem::path candidate = base / ("kyr-test-" + std::to_string(seed()));
        // False when the folder already exists, so only one made by this call is accepted.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate.generic_string();
        }
    }
    if (path_.empty()) {
        throw std::runtime_error("temp_dir: no fresh folder under " + base.string());
    }
#else
    std::string pattern = (base / "kyr-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    }
    path_ = pattern;
#endif
}

temp_dir::~temp_dir() {
    // With an error code remove_all reports failure without throwing a filesystem error out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
