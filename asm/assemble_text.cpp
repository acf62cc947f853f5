#include "asm/assemble_text.h"

#include "asm/assembler.h"
#include "asm/memory.h"
#include "asm/types.h"

#include <algorithm>
#include <cstdio>

namespace {

std::vector<assembled_label> defined_labels() {
    std::vector<assembled_label> labels;
    for (const label_node *node = list_of_labels->first; node != nullptr; node = node->next) {
        labels.push_back({node->name, node->value});
    }
    std::reverse(labels.begin(), labels.end()); // the list holds the newest first
    return labels;
}

std::string address_map() {
    std::string map;
    char line[32];
    for (unsigned i = 0; i < program_length; ++i) {
        std::snprintf(line, sizeof line, "%02X %u\n", i, instructions_table[i].line);
        map += line;
    }
    return map;
}

} // namespace

text_assembly assemble_text(const std::string &source) {
    text_assembly result;
    std::vector<collected_diagnostic> *const before = diagnostic_collector;
    diagnostic_collector = &result.entries;
    result.code = assemble_bytes(source.data(), source.size());
    diagnostic_collector = before;

    for (const collected_diagnostic &entry : result.entries) {
        result.diagnostics += entry.text;
    }
    if (result.code != 0) {
        result.diagnostics += no_code_message;
    } else {
        copy_image(result.image.data());
        result.map = address_map();
    }
    for (unsigned i = 0; i < program_length; ++i) {
        result.instruction_lines.push_back(instructions_table[i].line);
    }
    result.labels = defined_labels();
    release_arena();
    return result;
}
