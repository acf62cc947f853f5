// Arbitrary texts typed into a data cell: an accepted entry always shows the byte it stored,
// a refused one always shows the byte the address keeps.
#include "present/byte_text.h"
#include "present/data_cell.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const int column = data[0] & 1;
    const std::uint8_t current = data[1];
    const std::string typed(reinterpret_cast<const char *>(data + 2), size - 2);
    const DataCellEdit edit = editDataCell(column, typed, current);
    const std::uint8_t shown = edit.accepted ? edit.value : current;
    if (edit.hexText.size() != 2 || parseHexByte(edit.hexText) != shown) {
        std::abort();
    }
    if (!edit.accepted && (edit.value != current || edit.decText != std::to_string(current))) {
        std::abort();
    }
    if (edit.accepted && column == 1 && edit.decText != typed) {
        std::abort();
    }
    return 0;
}
