#include "debugger/app/tool_messages.h"

#include "debugger/app/tool_runner.h"
#include "filecheck/file_check.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace {

#ifdef _WIN32
// Started from inside the zip, the debugger is unpacked alone into a temporary folder.
const std::string missingToolAdvice = " No está junto a DebugKYR.exe: extraiga el zip completo y "
                                      "abra DebugKYR.exe desde la carpeta extraída.";
#else
const std::string missingToolAdvice;
#endif

// kyrasm's code for an image it could not write (or a source it could not read, which it says).
constexpr int imageNotWritten = 2;

std::string sizeText(std::uintmax_t bytes) {
    const char *const units[] = {"bytes", "KB", "MB", "GB", "TB"};
    int unit = 0;
    while (bytes >= 1024 * 10 && unit < 4) {
        bytes /= 1024;
        ++unit;
    }
    return std::to_string(bytes) + " " + units[unit];
}

} // namespace

std::string toolFailureReason(const std::string &tool, int result) {
    switch (result) {
    case tool_result::notStarted:
        return "No se encuentra el programa " + tool + " en la ruta de búsqueda (PATH)." +
               missingToolAdvice;
    case tool_result::timedOut:
        return "El programa " + tool + " no terminó en " + std::to_string(toolTimeLimit.count()) +
               " segundos y se ha detenido.";
    case tool_result::abnormal:
        // It may have died before writing a word (a library missing on Windows, a signal).
        return "El programa " + tool + " terminó de forma anómala, sin dar un resultado.";
    default:
        return {};
    }
}

std::string unwrittenImageReason(int result, const std::string &errorsFile,
                                 const std::string &workFolder) {
    std::error_code error;
    const std::uintmax_t said = std::filesystem::file_size(path_of(errorsFile), error);
    if (result != imageNotWritten || (!error && said > 0)) {
        return {};
    }
    std::string folder = workFolder;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) {
        folder.pop_back();
    }
    std::string reason = "No se pudo escribir el binario en la carpeta de trabajo (¿disco lleno?)";
    const std::filesystem::space_info space = std::filesystem::space(path_of(workFolder), error);
    reason += error ? ". No se puede saber cuánto espacio queda en " + folder + "."
                    : ". Libre en " + folder + ": " + sizeText(space.available) + ".";
    return reason;
}
