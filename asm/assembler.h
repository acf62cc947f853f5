// One assembly run: source in, instruction table and error code out, image written on success.
#pragma once

#include <cstddef>
#include <cstdio>

// Opens a named source, or says on standard error that it cannot. A FIFO or a device is refused
// without being opened: either could hold the run for good.
FILE *open_source(const char *path);
// The last diagnostic of a source with errors.
constexpr const char *no_code_message = "fatal error: no binary code was generated\n";

// Parses the whole source and resolves labels. Returns the code of the last error, 0 if none.
int assemble(FILE *source);
// The same for a source held in memory, read in place.
int assemble_bytes(const char *source, std::size_t length);
// The 512-byte image of the last run: words high byte first, zero past the program.
void copy_image(unsigned char *image);
// Writes the 512-byte image. Returns false when the destination did not take every byte.
bool write_image(FILE *destination);
// Writes one line per instruction, "AA L": its address in two hexadecimal digits and the number
// of the source line it came from. Returns false when the destination did not take it all.
bool write_map(FILE *destination);
