#include "debugger/app/tool_messages.h"

#include "debugger/app/tool_runner.h"

namespace {

#ifdef _WIN32
// Started from inside the zip, the debugger is unpacked alone into a temporary folder.
const std::string missingToolAdvice = " No está junto a DebugKYR.exe: extraiga el zip completo y "
                                      "abra DebugKYR.exe desde la carpeta extraída.";
#else
const std::string missingToolAdvice;
#endif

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
