/*
 * Reads the command line by position alone. A help or version question is looked for first, then a
 * --map pair, then the source and the image, with `next` marking where the positional arguments
 * begin. No file is opened or checked here. The options keep pointers into argv, not copies, so
 * they are valid only as long as argv is.
 */
#include "asm/asm_options.h"

#include <cstring>

const char *const kyrasm_usage =
    "Uso: kyrasm [--map MAPA] [fuente [imagen]]\n"
    "Ensambla un programa fuente de KYR en una imagen de programa de 256 palabras\n"
    "(512 bytes, primero el byte alto). Cada error del fuente se indica en la salida\n"
    "de errores; la imagen solo se escribe si no hay ninguno.\n"
    "\n"
    "  fuente        el programa en ensamblador (si falta, la entrada estándar)\n"
    "  imagen        el archivo de la imagen (si falta, la salida estándar)\n"
    "  --map MAPA    tras ensamblar sin errores, escribe en MAPA una línea por\n"
    "                instrucción: su dirección en dos cifras hexadecimales y el\n"
    "                número de su línea en el fuente (va antes que los demás)\n"
    "  -h, --help    este texto (solo como primer argumento)\n"
    "  --version     la versión (solo como primer argumento)\n"
    "\n"
    "Ninguna salida puede ser el fuente, otra salida, la entrada estándar ni la\n"
    "salida estándar, ni la salida estándar el fuente: entonces no se escribe nada.\n"
    "Un archivo se sustituye solo cuando está escrito entero: si algo falla, queda\n"
    "el anterior.\n"
    "\n"
    "Códigos de salida: 0 imagen escrita, 1 fuente ilegible, 2 imagen no escribible\n"
    "  o error al leer el fuente, 3 etiqueta no definida, 4 entero fuera de rango,\n"
    "  5 literal mal formado, 7 error de sintaxis, 8 etiqueta redefinida,\n"
    "  9 programa de más de 256 instrucciones, 10 mapa no escribible (la imagen se\n"
    "  escribe igualmente, salvo si el mapa es un archivo en uso), 255 sin memoria.\n";

std::optional<asm_options> parse_asm_options(int argc, char **argv, std::string &error) {
    asm_options options;
    // A help or version question ends the parsing at once: the file fields stay null and the
    // arguments after it are not looked at.
    if (argc > 1 && read_about_argument(argv[1], options.about)) {
        return options;
    }
    // The address-to-line map goes first so that the positional arguments keep their places.
    int next = 1;
    // Recognised only in first place; further on, the same word would be taken as a file name.
    if (argc > 1 && std::strcmp(argv[1], "--map") == 0) {
        if (argc < 3) {
            error = "Missing map file after --map";
            return std::nullopt;
        }
        options.map = argv[2];
        next = 3;
    }
    // With "--map m a.asm a.bin", argc is 5 and `next` is 3, so the source is argv[3] and the
    // image argv[4].
    if (argc > next) {
        options.source = argv[next];
    }
    if (argc > next + 1) {
        options.image = argv[next + 1];
    }
    return options;
}
