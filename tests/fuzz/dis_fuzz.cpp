// Arbitrary images through the disassembler's decoder: every word gives one line that names an
// instruction or spells the word out.
#include "dis/decode.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const std::string line = disassemble_word(data[i], data[i + 1]);
        if (line.empty() || line.size() > 20 || line.find('\n') != std::string::npos) {
            std::abort();
        }
    }
    return 0;
}
