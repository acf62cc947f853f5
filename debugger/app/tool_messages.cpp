#include "tool_messages.h"

#include "tool_runner.h"

std::string toolFailureReason(const std::string &tool, int result) {
    switch (result) {
    case tool_result::notStarted:
        return "No se encuentra el programa " + tool + " en la ruta de búsqueda (PATH).";
    case tool_result::timedOut:
        return "El programa " + tool + " no terminó en " + std::to_string(toolTimeLimit.count()) +
               " segundos y se ha detenido.";
    default:
        return {};
    }
}
