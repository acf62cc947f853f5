// kyrlsp: the language server of KYR sources. It speaks the Language Server Protocol on standard
// input and output and checks each source with the assembler's own code as it is edited.
#include "console/console_text.h"
#include "console/tool_about.h"
#include "console/tool_start.h"
#include "lsp/framing.h"
#include "lsp/server.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

const char *const kyrlsp_usage =
    "Uso: kyrlsp [--stdio]\n"
    "El servidor de lenguaje de los fuentes en ensamblador de KYR: un editor lo\n"
    "arranca y habla con él el Language Server Protocol por la entrada y la salida\n"
    "estándar. Muestra los mensajes del ensamblador mientras se escribe, explica\n"
    "instrucciones, registros, números y etiquetas, encuentra y renombra etiquetas,\n"
    "completa palabras y muestra la dirección de cada instrucción.\n"
    "\n"
    "  --stdio       habla por la entrada y la salida estándar (lo hace siempre;\n"
    "                los editores suelen pasarlo)\n"
    "  -h, --help    este texto\n"
    "  --version     la versión\n"
    "\n"
    "Códigos de salida: 0 tras el shutdown y el exit del editor, 1 si la entrada\n"
    "  terminó o llegó exit sin shutdown, o si un argumento no se conoce.\n";

} // namespace

int main(int argc, char **argv) {
    start_console_tool();
    use_utf8_console();
    about_request about;
    for (int i = 1; i < argc; ++i) {
        // Some editors' clients name the channel; standard input and output is the only one.
        if (std::string(argv[i]) != "--stdio" && !read_about_argument(argv[i], about)) {
            std::fprintf(stderr, "kyrlsp: unknown argument '%s' (kyrlsp --help)\n", argv[i]);
            return 1;
        }
    }
    int code = 0;
    if (answer_about(about, "kyrlsp", kyrlsp_usage, code)) {
        return code;
    }
#ifdef _WIN32
    // Frame lengths count bytes: no line-end translation either way.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (input_is_console()) {
        // Started by hand it would wait in silence for an editor's messages.
        std::fprintf(stderr,
                     "kyrlsp: servidor de lenguaje; lo arranca el editor y habla con él por la "
                     "entrada y la salida estándar (%s para salir; kyrlsp --help)\n",
                     end_of_input_keys);
        std::fflush(stderr);
    }

    language_server server;
    while (!server.finished()) {
        const frame in = read_frame(stdin);
        if (in.status == frame_status::closed) {
            return 1;
        }
        std::vector<nlohmann::json> out;
        if (in.status == frame_status::malformed) {
            out.push_back(server.frame_error(in.problem));
        } else {
            out = server.handle(in.body);
        }
        for (const nlohmann::json &message : out) {
            if (!write_frame(stdout, message_text(message))) {
                return 1;
            }
        }
    }
    return server.exit_code();
}
