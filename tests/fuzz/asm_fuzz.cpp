// Arbitrary bytes as assembly source: the assembler must end every run with a valid code.
#include "asm/assembler.h"
#include "asm/memory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // Silence the diagnostics but keep file descriptor 2 for the sanitizers' reports.
    stderr = std::fopen("/dev/null", "w");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static char empty = 0;
    FILE *source =
        size > 0 ? fmemopen(const_cast<std::uint8_t *>(data), size, "r") : fmemopen(&empty, 1, "r");
    if (source == nullptr) {
        return 0;
    }
    const int code = assemble(source);
    std::fclose(source);
    if (code != 0 && (code < 3 || code > 9)) {
        std::abort();
    }
    release_arena();
    return 0;
}
