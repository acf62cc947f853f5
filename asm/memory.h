// Allocation for the assembler: every allocation goes through xmalloc, nothing is freed.
#pragma once

#include <cstddef>

void *xmalloc(std::size_t size);
// Plain resizable block outside the arena, with the same exhaustion handling.
void *xrealloc(void *block, std::size_t size);
char *stringtoupper(const char *text);
// Frees every block of xmalloc at once, for a process that assembles many sources in turn.
void release_arena();
