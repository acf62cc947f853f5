// kyrasm: KYR assembly source to a 512-byte program image, or every error of the source.
#include "assembler.h"
#include "console_text.h"
#include "scanner.h"
#include "types.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

void print_usage() {
    std::printf("Usage: kyrasm [--map MAP] [source [image]]\n"
                "Assembles a KYR source into a program image of 256 words (512 bytes, high\n"
                "byte first). Every error of the source is reported on standard error; the\n"
                "image is written only when there is none. Without arguments it reads standard\n"
                "input and writes the image to standard output.\n"
                "With --map, MAP receives one line per instruction after a successful run:\n"
                "its address in two hexadecimal digits and its source line number.\n"
                "\n"
                "Exit codes: 0 image written, 1 source not readable, 2 image not writable or\n"
                "            source read error, 3 undefined label, 4 integer out of range,\n"
                "            5 malformed literal, 7 syntax error, 8 redefined label,\n"
                "            9 program longer than 256 instructions, 255 out of memory.\n");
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
        source = std::fopen(argv[1], "r");
        if (source == nullptr) {
            std::fprintf(stderr, "Can't open source file '%s'\n", argv[1]);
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
        std::fputs("fatal error: no binary code was generated\n", stderr);
        return code;
    }

    FILE *image = stdout;
    const char *image_name = "standard output";
    if (argc > 2) {
        image_name = argv[2];
        // The image would replace the source it was made from.
        std::error_code ignored;
        if (std::filesystem::equivalent(argv[1], argv[2], ignored)) {
            std::fprintf(stderr, "Can't write target file '%s' \n", argv[2]);
            return 2;
        }
        image = std::fopen(argv[2], "wb");
        if (image == nullptr) {
            std::fprintf(stderr, "Can't open target file '%s' \n", argv[2]);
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
        // The map would replace the source or the image just written.
        std::error_code ignored;
        for (int i = 1; i < argc && i < 3; ++i) {
            if (std::filesystem::equivalent(argv[i], map_name, ignored)) {
                std::fprintf(stderr, "Can't write map file '%s' \n", map_name);
                return 2;
            }
        }
        FILE *map = std::fopen(map_name, "w");
        if (map == nullptr) {
            std::fprintf(stderr, "Can't open map file '%s' \n", map_name);
            return 2;
        }
        const bool mapped = write_map(map);
        if (std::fclose(map) != 0 || !mapped) {
            std::fprintf(stderr, "Can't write map file '%s' \n", map_name);
            return 2;
        }
    }
    return 0;
}
