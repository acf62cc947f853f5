/*
 * Drives one run from source to bytes. The globals are reset, yyparse fills the instruction and
 * label tables, and resolve_labels patches the operands. The image and map functions then read
 * those tables, which hold the last run until the next one starts.
 */
#include "asm/assembler.h"

#include "asm/scanner.h"
#include "asm/t-error.h"
#include "asm/types.h"
#include "filecheck/file_check.h"
#include "isa/isa.h"

#include <cstring>

int yyparse();
void reset_parser();

FILE *open_source(const char *path) {
    FILE *source = is_special_file(path) ? nullptr : std::fopen(path, "r");
    if (source == nullptr) {
        std::fprintf(stderr, "Can't open source file '%s'\n", path);
    }
    return source;
}

namespace {

// The table is cleared because resolve_labels patches every entry whose label is not null, and a
// pointer left from an earlier run would count as one.
void start_run() {
    fatal_error = 0;
    start_diagnostics();
    program_length = 0;
    std::memset(instructions_table, 0, sizeof instructions_table);
    list_of_labels = new_list();
    yylineno = 1;
    reset_parser();
}

} // namespace

int assemble(FILE *source) {
    start_run();
    yyrestart(source);
    yyparse();
    // Done after the whole parse, since an operand may name a label defined further down.
    resolve_labels();
    return fatal_error;
}

int assemble_bytes(const char *source, std::size_t length) {
    start_run();
    scan_text(source, length);
    yyparse();
    end_text_scan();
    resolve_labels();
    return fatal_error;
}

void copy_image(unsigned char *image) {
    for (unsigned i = 0; i < program_words; ++i) {
        // Word i takes bytes 2i and 2i + 1: word 3 goes to bytes 6 and 7.
        image[2 * i] = i < program_length ? instructions_table[i].high_byte : 0;
        image[2 * i + 1] = i < program_length ? instructions_table[i].low_byte : 0;
    }
}

bool write_image(FILE *destination) {
    unsigned char image[image_bytes];
    copy_image(image);
    // fwrite may only have filled the stream's buffer, so a full disk can first show up at the
    // flush.
    return std::fwrite(image, 1, sizeof image, destination) == sizeof image &&
           std::fflush(destination) == 0;
}

bool write_map(FILE *destination) {
    for (unsigned i = 0; i < program_length; ++i) {
        if (std::fprintf(destination, "%02X %u\n", i, instructions_table[i].line) < 0) {
            return false;
        }
    }
    return std::fflush(destination) == 0;
}
