#include "assembler.h"

#include "isa.h"
#include "scanner.h"
#include "t-error.h"
#include "types.h"

#include <cstring>

int yyparse();
void reset_parser();

int assemble(FILE *source) {
    fatal_error = 0;
    program_length = 0;
    std::memset(instructions_table, 0, sizeof instructions_table);
    list_of_labels = new_list();
    yylineno = 1;
    reset_parser();
    yyrestart(source);
    yyparse();
    resolve_labels();
    return fatal_error;
}

bool write_image(FILE *destination) {
    for (unsigned i = 0; i < program_words; ++i) {
        const unsigned char word[2] = {
            i < program_length ? instructions_table[i].high_byte : static_cast<unsigned char>(0),
            i < program_length ? instructions_table[i].low_byte : static_cast<unsigned char>(0)};
        if (std::fwrite(word, 1, 2, destination) != 2) {
            return false;
        }
    }
    return std::fflush(destination) == 0;
}

bool write_map(FILE *destination) {
    for (unsigned i = 0; i < program_length; ++i) {
        if (std::fprintf(destination, "%02X %u\n", i, instructions_table[i].line) < 0) {
            return false;
        }
    }
    return std::fflush(destination) == 0;
}
