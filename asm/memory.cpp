#include "asm/memory.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Every block stays on this chain until the program ends: nothing is freed before exit, and
// leak checkers see the whole arena as reachable.
struct alignas(std::max_align_t) arena_block {
    arena_block *previous;
};
arena_block *last_block = nullptr;

[[noreturn]] void memory_exhausted() {
    std::fputs("Memory exhausted.\n", stderr);
    std::exit(255);
}
} // namespace

void *xmalloc(std::size_t size) {
    if (size > SIZE_MAX - sizeof(arena_block)) {
        memory_exhausted();
    }
    arena_block *block = static_cast<arena_block *>(std::malloc(sizeof(arena_block) + size));
    if (block == nullptr) {
        memory_exhausted();
    }
    block->previous = last_block;
    last_block = block;
    return block + 1;
}

// For blocks that grow (the scanner's buffers); they are not part of the arena.
void *xrealloc(void *block, std::size_t size) {
    void *grown = std::realloc(block, size == 0 ? 1 : size);
    if (grown == nullptr) {
        memory_exhausted();
    }
    return grown;
}

char *stringtoupper(const char *text) {
    const std::size_t length = std::strlen(text);
    char *copy = static_cast<char *>(xmalloc(length + 1));
    for (std::size_t i = 0; i < length; ++i) {
        copy[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    }
    copy[length] = '\0';
    return copy;
}

void release_arena() {
    while (last_block != nullptr) {
        arena_block *previous = last_block->previous;
        std::free(last_block);
        last_block = previous;
    }
}
