// kyrasm: KYR assembly source to a 512-byte program image, or every error of the source.
#include "asm/assembler.h"
#include "asm/scanner.h"
#include "asm/types.h"
#include "console/console_text.h"
#include "filecheck/file_check.h"

#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// The map could not be written; the image was, unless the map would have replaced a file in use.
constexpr int map_not_written = 10;

void print_usage() {
    std::printf("Usage: kyrasm [--map MAP] [source [image]]\n"
                "Assembles a KYR source into a program image of 256 words (512 bytes, high\n"
                "byte first). Every error of the source is reported on standard error; the\n"
                "image is written only when there is none. Without arguments it reads standard\n"
                "input and writes the image to standard output.\n"
                "With --map, MAP receives one line per instruction after a successful run:\n"
                "its address in two hexadecimal digits and its source line number.\n"
                "\n"
                "No output may name the source, another output, standard input or standard\n"
                "output: nothing is written then.\n"
                "\n"
                "Exit codes: 0 image written, 1 source not readable, 2 image not writable or\n"
                "            source read error, 3 undefined label, 4 integer out of range,\n"
                "            5 malformed literal, 7 syntax error, 8 redefined label,\n"
                "            9 program longer than 256 instructions, 10 map not writable (the\n"
                "            image is written all the same, unless the map names a file in use),\n"
                "            255 out of memory.\n");
}

} // namespace

int main(int argc, char **argv) {
    use_utf8_console();
    if (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        print_usage();
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("kyrasm %s\n", KYR_VERSION);
        return 0;
    }

    // The address-to-line map goes first so that the positional arguments keep their places.
    const char *map_name = nullptr;
    if (argc > 1 && std::strcmp(argv[1], "--map") == 0) {
        if (argc < 3) {
            std::fputs("Missing map file after --map\n", stderr);
            return 1;
        }
        map_name = argv[2];
        argc -= 2;
        argv += 2;
    }

    FILE *source = stdin;
    if (argc > 1) {
        source = open_source(argv[1]);
        if (source == nullptr) {
            return 1;
        }
        source_name = argv[1];
    } else if (input_is_console()) {
        // Started with a double click, it would wait in a silent window.
        std::fprintf(stderr,
                     "kyrasm: se lee el programa de la entrada estándar hasta %s (uso: kyrasm "
                     "programa.asm programa.bin)\n",
                     end_of_input_keys);
        std::fflush(stderr);
    }

    const int code = assemble(source);
    if (source != stdin) {
        std::fclose(source);
    }
    if (code != 0) {
        std::fputs(no_code_message, stderr);
        return code;
    }

    // Every output is checked before anything is written: a refused one leaves all files as
    // they were.
    const char *source_path = argc > 1 ? argv[1] : nullptr;
    const char *image_path = argc > 2 ? argv[2] : nullptr;
    if (image_path != nullptr && clashes(image_path, {source_path})) {
        std::fprintf(stderr, "Can't write target file '%s' \n", image_path);
        return 2;
    }
    if (map_name != nullptr && clashes(map_name, {source_path, image_path})) {
        std::fprintf(stderr, "Can't write map file '%s' \n", map_name);
        return map_not_written;
    }

    FILE *image = stdout;
    const char *image_name = "standard output";
    if (image_path != nullptr) {
        image_name = image_path;
        image = std::fopen(image_path, "wb");
        if (image == nullptr) {
            std::fprintf(stderr, "Can't open target file '%s' \n", image_path);
            return 2;
        }
    }
#ifdef _WIN32
    else {
        _setmode(_fileno(stdout), _O_BINARY);
    }
#endif
    // A short write (a full disk) must not pass for a written image.
    bool written = write_image(image);
    if (image != stdout) {
        written = std::fclose(image) == 0 && written;
    }
    if (!written) {
        std::fprintf(stderr, "Can't write target file '%s' \n", image_name);
        return 2;
    }
    if (map_name != nullptr) {
        FILE *map = std::fopen(map_name, "w");
        if (map == nullptr) {
            std::fprintf(stderr, "Can't open map file '%s' \n", map_name);
            return map_not_written;
        }
        const bool mapped = write_map(map);
        if (std::fclose(map) != 0 || !mapped) {
            std::fprintf(stderr, "Can't write map file '%s' \n", map_name);
            return map_not_written;
        }
    }
    return 0;
}
