#include "asm/assemble_text.h"

#include "asm/assembler.h"
#include "asm/memory.h"
#include "asm/t-error.h"

#include <cstdio>

namespace {

// A scratch file read back whole: the assembler writes to streams, whichever the front end.
std::string contents(FILE *file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, n);
    }
    return text;
}

} // namespace

text_assembly assemble_text(const std::string &source) {
    text_assembly result;
    FILE *input = std::tmpfile();
    FILE *kept = std::tmpfile();
    if (input == nullptr || kept == nullptr) {
        result.code = 2; // as kyrasm when the source cannot be read
        result.diagnostics = "Can't read source file 'standard input'\n";
        for (FILE *file : {input, kept}) {
            if (file != nullptr) {
                std::fclose(file);
            }
        }
        return result;
    }
    std::fwrite(source.data(), 1, source.size(), input);
    std::rewind(input);

    FILE *const before = diagnostics;
    diagnostics = kept;
    result.code = assemble(input);
    diagnostics = before;
    std::fclose(input);

    if (result.code != 0) {
        std::fputs(no_code_message, kept);
    } else {
        copy_image(result.image.data());
        FILE *map = std::tmpfile();
        if (map != nullptr) {
            write_map(map);
            result.map = contents(map);
            std::fclose(map);
        }
    }
    result.diagnostics = contents(kept);
    std::fclose(kept);
    release_arena();
    return result;
}
