#include "asm/asm_options.h"

#include <cstring>

const char *const kyrasm_usage =
    "Usage: kyrasm [--map MAP] [source [image]]\n"
    "Assembles a KYR source into a program image of 256 words (512 bytes, high\n"
    "byte first). Every error of the source is reported on standard error; the\n"
    "image is written only when there is none. Without arguments it reads standard\n"
    "input and writes the image to standard output.\n"
    "With --map, MAP receives one line per instruction after a successful run:\n"
    "its address in two hexadecimal digits and its source line number.\n"
    "\n"
    "No output may name the source, another output, standard input or standard\n"
    "output, nor standard output be the source: nothing is written then. A file\n"
    "is replaced only once it is written whole: a failed run keeps the old one.\n"
    "\n"
    "Exit codes: 0 image written, 1 source not readable, 2 image not writable or\n"
    "            source read error, 3 undefined label, 4 integer out of range,\n"
    "            5 malformed literal, 7 syntax error, 8 redefined label,\n"
    "            9 program longer than 256 instructions, 10 map not writable (the\n"
    "            image is written all the same, unless the map names a file in use),\n"
    "            255 out of memory.\n";

std::optional<asm_options> parse_asm_options(int argc, char **argv, std::string &error) {
    asm_options options;
    if (argc > 1 && read_about_argument(argv[1], options.about)) {
        return options;
    }
    // The address-to-line map goes first so that the positional arguments keep their places.
    int next = 1;
    if (argc > 1 && std::strcmp(argv[1], "--map") == 0) {
        if (argc < 3) {
            error = "Missing map file after --map";
            return std::nullopt;
        }
        options.map = argv[2];
        next = 3;
    }
    if (argc > next) {
        options.source = argv[next];
    }
    if (argc > next + 1) {
        options.image = argv[next + 1];
    }
    return options;
}
