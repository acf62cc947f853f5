/*
 * Decides which program file a tool name stands for. The running executable's folder comes from
 * the system (GetModuleFileNameW on Windows, the /proc/self/exe link elsewhere), and a tool is
 * taken from there only when a program file of that name exists. When the folder or the file
 * cannot be found, the bare name goes back to the caller.
 */
#include "debugger/app/tool_path.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
constexpr char separator = '\\';
constexpr const char *executableSuffix = ".exe";

bool isProgram(const std::string &path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}
#else
constexpr char separator = '/';
constexpr const char *executableSuffix = "";

bool isProgram(const std::string &path) {
    struct stat status;
    // A directory may carry execute permission too, so being a regular file is checked separately.
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}
#endif

} // namespace

std::string ownDirectory() {
#ifdef _WIN32
    // Read wide so that no folder name is cut short, then given in the code page the tool runner's
    // 8-bit calls take.
    std::wstring path(MAX_PATH, L'\0');
    DWORD length;
    // A result equal to the buffer's size means the path was cut: 260 characters become 520 and
    // the call is repeated. Failure gives 0, which ends the loop and leads to an empty folder.
    while ((length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()))) == path.size()) {
        path.resize(path.size() * 2);
    }
    path.resize(length);
    const int bytes =
        WideCharToMultiByte(CP_ACP, 0, path.c_str(), int(length), nullptr, 0, nullptr, nullptr);
    std::string narrow(bytes > 0 ? bytes : 0, '\0');
    WideCharToMultiByte(CP_ACP, 0, path.c_str(), int(length), narrow.data(), bytes, nullptr,
                        nullptr);
#else
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // A name that fills the buffer may have been cut: then the folder is not known.
    const bool whole = length > 0 && std::size_t(length) < sizeof buffer;
    const std::string narrow(buffer, whole ? std::size_t(length) : 0);
#endif
    const std::size_t slash = narrow.find_last_of(separator);
    // "/opt/kyr/app" gives "/opt/kyr", without the final separator, which toolPath adds.
    return slash == std::string::npos ? std::string() : narrow.substr(0, slash);
}

std::string toolPath(const std::string &name, const std::string &directory) {
    if (directory.empty() || name.find_first_of("/\\") != std::string::npos) {
        return name;
    }
    const std::string beside = directory + separator + name + executableSuffix;
    return isProgram(beside) ? beside : name;
}
