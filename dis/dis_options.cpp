#include "dis/dis_options.h"

const char *const kyrdis_usage =
    "Usage: kyrdis [image [listing]]\n"
    "Disassembles a KYR program image (up to 256 words, high byte first) into one\n"
    "line of assembly per word. Without arguments it reads the image from standard\n"
    "input and writes the listing to standard output.\n"
    "The image is read whole before the listing is written; the listing replaces\n"
    "an old one only once it is written whole, and may not be the image, standard\n"
    "input or standard output, nor standard output be the image.\n"
    "\n"
    "Exit codes: 0 done, 1 image unreadable, 2 listing not writable,\n"
    "            3 more than 256 words, 4 odd image length (3 and 4 write the\n"
    "            words before the fault).\n";

dis_options parse_dis_options(int argc, char **argv) {
    dis_options options;
    if (argc > 1 && read_about_argument(argv[1], options.about)) {
        return options;
    }
    if (argc > 1) {
        options.image = argv[1];
    }
    if (argc > 2) {
        options.listing = argv[2];
    }
    return options;
}
