/*
 * Holds the usage text of kyrdis and sorts its arguments by position alone, leaving it to the
 * caller to open or check the files they name.
 */
#include "dis/dis_options.h"

const char *const kyrdis_usage =
    "Uso: kyrdis [imagen [listado]]\n"
    "Desensambla una imagen de programa de KYR (hasta 256 palabras, primero el byte\n"
    "alto) en una línea de ensamblador por palabra.\n"
    "\n"
    "  imagen        la imagen de programa (si falta, la entrada estándar)\n"
    "  listado       el archivo del listado (si falta, la salida estándar)\n"
    "  -h, --help    este texto (solo como primer argumento)\n"
    "  --version     la versión (solo como primer argumento)\n"
    "\n"
    "La imagen se lee entera antes de escribir el listado; el listado sustituye al\n"
    "anterior solo cuando está escrito entero, y no puede ser la imagen, la entrada\n"
    "estándar ni la salida estándar, ni la salida estándar la imagen.\n"
    "\n"
    "Códigos de salida: 0 hecho, 1 imagen ilegible, 2 listado no escribible,\n"
    "  3 más de 256 palabras, 4 longitud impar (con 3 y 4 se escriben las palabras\n"
    "  anteriores al fallo).\n";

dis_options parse_dis_options(int argc, char **argv) {
    dis_options options;
    // Only the first argument can be a question: in "kyrdis a.bin --help" the second word is taken
    // as the listing's name.
    if (argc > 1 && read_about_argument(argv[1], options.about)) {
        return options;
    }
    if (argc > 1) {
        // Points into argv without a copy, so the options are valid as long as argv is.
        options.image = argv[1];
    }
    if (argc > 2) {
        options.listing = argv[2];
    }
    return options;
}
