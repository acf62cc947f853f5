// kyrasm: KYR assembly source to a 512-byte program image, or every error of the source.
#include "asm/asm_options.h"
#include "asm/assembler.h"
#include "asm/scanner.h"
#include "asm/types.h"
#include "console/console_text.h"
#include "console/tool_start.h"
#include "filecheck/file_check.h"
#include "filecheck/replacing_file.h"

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// The map could not be written; the image was, unless the map would have replaced a file in use.
constexpr int map_not_written = 10;

// Whether the image, going to standard output, would land on the source: standard output is
// then that very file, opened to append or to be written over.
bool output_is_source(const char *source_path) {
    return source_path != nullptr ? same_as_stream(source_path, 1) : same_stream_file(0, 1);
}

int write_image_file(const char *image_path) {
    replacing_file image;
    if (!image.open(image_path, true)) {
        std::fprintf(stderr, "Can't open target file '%s' \n", image_path);
        return 2;
    }
    // A short write (a full disk) must not pass for a written image, nor replace the old one.
    if (!write_image(image.stream()) || !image.commit()) {
        std::fprintf(stderr, "Can't write target file '%s' \n", image_path);
        return 2;
    }
    return 0;
}

int write_image_out() {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (!write_image(stdout)) {
        std::fputs("Can't write target file 'standard output' \n", stderr);
        return 2;
    }
    return 0;
}

int write_map_file(const char *map_name) {
    replacing_file map;
    if (!map.open(map_name, false)) {
        std::fprintf(stderr, "Can't open map file '%s' \n", map_name);
        return map_not_written;
    }
    if (!write_map(map.stream()) || !map.commit()) {
        std::fprintf(stderr, "Can't write map file '%s' \n", map_name);
        return map_not_written;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    start_console_tool();
    use_utf8_console();
    std::string error;
    const std::optional<asm_options> options = parse_asm_options(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    int code = 0;
    if (answer_about(options->about, "kyrasm", kyrasm_usage, code)) {
        return code;
    }

    FILE *source = stdin;
    if (options->source != nullptr) {
        source = open_source(options->source);
        if (source == nullptr) {
            return 1;
        }
        source_name = options->source;
    } else if (input_is_console()) {
        // Started with a double click, it would wait in a silent window.
        std::fprintf(stderr,
                     "kyrasm: se lee el programa de la entrada estándar hasta %s (uso: kyrasm "
                     "programa.asm programa.bin)\n",
                     end_of_input_keys);
        std::fflush(stderr);
    }

    code = assemble(source);
    if (source != stdin) {
        std::fclose(source);
    }
    if (code != 0) {
        std::fputs(no_code_message, stderr);
        return code;
    }

    // Every output is checked before anything is written: a refused one leaves all files as
    // they were.
    const char *image_path = options->image;
    if (image_path != nullptr ? clashes(image_path, {options->source})
                              : output_is_source(options->source)) {
        std::fprintf(stderr, "Can't write target file '%s' \n",
                     image_path != nullptr ? image_path : "standard output");
        return 2;
    }
    if (options->map != nullptr && clashes(options->map, {options->source, image_path})) {
        std::fprintf(stderr, "Can't write map file '%s' \n", options->map);
        return map_not_written;
    }

    code = image_path != nullptr ? write_image_file(image_path) : write_image_out();
    if (code != 0 || options->map == nullptr) {
        return code;
    }
    return write_map_file(options->map);
}
