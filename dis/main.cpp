// kyrdis: program image (high byte first per word) to one line of assembly per word.
#include "console/console_text.h"
#include "dis/decode.h"
#include "filecheck/file_check.h"
#include "isa/isa.h"

#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

void print_usage() {
    std::printf("Usage: kyrdis [image [listing]]\n"
                "Disassembles a KYR program image (up to 256 words, high byte first) into one\n"
                "line of assembly per word. Without arguments it reads the image from standard\n"
                "input and writes the listing to standard output.\n"
                "\n"
                "Exit codes: 0 done, 1 image unreadable, 2 listing not writable,\n"
                "            3 more than 256 words, 4 odd image length.\n");
}

int finish(int code, FILE *out, const char *out_name) {
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(stderr, "Can't write target file '%s' \n", out_name);
        return 2;
    }
    return code;
}

} // namespace

int main(int argc, char **argv) {
    use_utf8_console();
    if (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        print_usage();
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("kyrdis %s\n", KYR_VERSION);
        return 0;
    }

    FILE *in = stdin;
    const char *in_name = "standard input";
    if (argc > 1) {
        in_name = argv[1];
        in = std::fopen(argv[1], "rb");
        if (in == nullptr) {
            std::fprintf(stderr, "Can't open source file '%s'\n", argv[1]);
            return 1;
        }
    }
#ifdef _WIN32
    else {
        _setmode(_fileno(stdin), _O_BINARY);
    }
#endif
    FILE *out = stdout;
    const char *out_name = "standard output";
    if (argc > 2) {
        out_name = argv[2];
        // Creating the listing would empty the image before it is read, or write into a stream
        // in use.
        if (clashes(argv[2], {argv[1]})) {
            std::fprintf(stderr, "Can't write target file '%s' \n", argv[2]);
            return 2;
        }
        out = std::fopen(argv[2], "w");
        if (out == nullptr) {
            std::fprintf(stderr, "Can't open target file '%s' \n", argv[2]);
            return 2;
        }
    }

    unsigned words = 0;
    bool odd_length = false;
    for (;;) {
        const int high = std::getc(in);
        if (high == EOF) {
            break;
        }
        if (words == program_words) {
            std::fprintf(stderr, "Maximum_program_length exceded\n");
            return finish(3, out, out_name);
        }
        const int low = std::getc(in);
        if (low == EOF) {
            odd_length = !std::ferror(in);
            break;
        }
        std::fprintf(
            out, "%s\n",
            disassemble_word(static_cast<std::uint8_t>(high), static_cast<std::uint8_t>(low))
                .c_str());
        ++words;
    }
    // A read error (a directory, an I/O fault) must not pass for a short image.
    if (std::ferror(in)) {
        std::fprintf(stderr, "Can't read source file '%s'\n", in_name);
        return finish(1, out, out_name);
    }
    if (odd_length) {
        std::fprintf(stderr, "The input file length is not even\n");
        return finish(4, out, out_name);
    }
    const int code = finish(0, out, out_name);
    if (out != stdout && std::fclose(out) != 0) {
        std::fprintf(stderr, "Can't write target file '%s' \n", out_name);
        return 2;
    }
    return code;
}
