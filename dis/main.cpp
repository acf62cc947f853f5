// kyrdis: program image (high byte first per word) to one line of assembly per word.
#include "console/console_text.h"
#include "console/tool_start.h"
#include "dis/decode.h"
#include "dis/dis_options.h"
#include "filecheck/file_check.h"
#include "filecheck/replacing_file.h"
#include "isa/isa.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// What reading the image gave: its listing, and the code and message of the fault that ended
// it, if any.
struct decoded_image {
    std::string listing;
    int code = 0;
    const char *message = nullptr;
};

// Reads the image to its end (at most one byte past the longest program) before any of it is
// written, so that an image that cannot be read leaves the old listing as it was.
decoded_image decode_image(FILE *in) {
    decoded_image out;
    unsigned words = 0;
    for (;;) {
        const int high = std::getc(in);
        if (high == EOF) {
            break;
        }
        if (words == program_words) {
            out.code = 3;
            out.message = "Maximum_program_length exceded\n";
            return out;
        }
        const int low = std::getc(in);
        if (low == EOF) {
            if (!std::ferror(in)) {
                out.code = 4;
                out.message = "The input file length is not even\n";
            }
            break;
        }
        out.listing +=
            disassemble_word(static_cast<std::uint8_t>(high), static_cast<std::uint8_t>(low)) +
            "\n";
        ++words;
    }
    // A read error (a directory, an I/O fault) must not pass for a short image.
    if (std::ferror(in)) {
        out.code = 1;
    }
    return out;
}

// 0, or 2 with its message said.
int write_listing(const char *listing_path, const std::string &listing) {
    if (listing_path == nullptr) {
        if (std::fwrite(listing.data(), 1, listing.size(), stdout) != listing.size() ||
            std::fflush(stdout) != 0) {
            std::fputs("Can't write target file 'standard output' \n", stderr);
            return 2;
        }
        return 0;
    }
    replacing_file file;
    if (!file.open(listing_path, false)) {
        std::fprintf(stderr, "Can't open target file '%s' \n", listing_path);
        return 2;
    }
    if (std::fwrite(listing.data(), 1, listing.size(), file.stream()) != listing.size() ||
        !file.commit()) {
        std::fprintf(stderr, "Can't write target file '%s' \n", listing_path);
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    start_console_tool();
    use_utf8_console();
    const dis_options options = parse_dis_options(argc, argv);
    int code = 0;
    if (answer_about(options.about, "kyrdis", kyrdis_usage, code)) {
        return code;
    }

    FILE *in = stdin;
    const char *in_name = "standard input";
    if (options.image != nullptr) {
        in_name = options.image;
        // A FIFO without a writer would hold the open for ever, a device the read.
        in = is_special_file(options.image) ? nullptr : std::fopen(options.image, "rb");
        if (in == nullptr) {
            std::fprintf(stderr, "Can't open source file '%s'\n", options.image);
            return 1;
        }
    }
#ifdef _WIN32
    else {
        _setmode(_fileno(stdin), _O_BINARY);
    }
#endif
    // Writing the listing would destroy the image, or land in a stream in use.
    const char *out_name = options.listing != nullptr ? options.listing : "standard output";
    const bool onto_input = options.listing != nullptr ? clashes(options.listing, {options.image})
                            : options.image != nullptr ? same_as_stream(options.image, 1)
                                                       : same_stream_file(0, 1);
    if (onto_input) {
        std::fprintf(stderr, "Can't write target file '%s' \n", out_name);
        return 2;
    }

    const decoded_image decoded = decode_image(in);
    if (in != stdin) {
        std::fclose(in);
    }
    if (decoded.code == 1) {
        std::fprintf(stderr, "Can't read source file '%s'\n", in_name);
        return 1;
    }
    // The words before a fault are written, as the listing shows how far the image went.
    if (decoded.message != nullptr) {
        std::fputs(decoded.message, stderr);
    }
    const int written = write_listing(options.listing, decoded.listing);
    return written != 0 ? written : decoded.code;
}
