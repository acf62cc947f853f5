/*
 * Runs the assembler once over a string and copies all it leaves behind into a self-contained
 * result. The run works through globals (the instruction table, the label list, the diagnostic
 * collector) and names held in the arena, so two calls must not overlap. The order is fixed:
 * assemble, read the tables, and only then release the arena.
 */
#include "asm/assemble_text.h"

#include "asm/assembler.h"
#include "asm/memory.h"
#include "asm/types.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Whether `line` of `source` (from 1) begins with `name` and a colon, in either case: the
// grammar takes an instruction's label only on the instruction's own line.
bool labels_line(const std::string &source, unsigned line, const std::string &name) {
    std::size_t at = 0;
    for (unsigned n = 1; n < line && at != std::string::npos; ++n) {
        at = source.find('\n', at);
        at = at == std::string::npos ? at : at + 1;
    }
    if (at == std::string::npos) {
        return false;
    }
    const auto blank = [&] {
        return at < source.size() && (source[at] == ' ' || source[at] == '\t');
    };
    while (blank()) {
        ++at;
    }
    // The table holds names in upper case and the source has them as typed, so both sides are
    // folded. The casts matter because toupper is undefined for negative char values.
    for (const char c : name) {
        if (at >= source.size() || std::toupper(static_cast<unsigned char>(source[at])) !=
                                       std::toupper(static_cast<unsigned char>(c))) {
            return false;
        }
        ++at;
    }
    while (blank()) {
        ++at;
    }
    // Asking for the colon also rejects a longer name that merely starts the same, such as LOOP2
    // when looking for LOOP.
    return at < source.size() && source[at] == ':';
}

std::vector<assembled_label> defined_labels(const std::string &source) {
    std::vector<assembled_label> labels;
    for (const label_node *node = list_of_labels->first; node != nullptr; node = node->next) {
        // An .EQU value may lie past the program, so the bound is tested before the table is
        // indexed. A value that happens to equal an address still fails the text test, as that
        // instruction's line does not start with the name.
        const bool on_instruction =
            node->value < program_length &&
            labels_line(source, instructions_table[node->value].line, node->name);
        labels.push_back({node->name, node->value, on_instruction});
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
    // The previous collector is put back after the run; otherwise the global would go on pointing
    // into this call's result.
    std::vector<collected_diagnostic> *const before = diagnostic_collector;
    diagnostic_collector = &result.entries;
    result.code = assemble_bytes(source.data(), source.size());
    diagnostic_collector = before;

    for (const collected_diagnostic &entry : result.entries) {
        result.diagnostics += entry.text;
    }
    // On failure the image stays all zeros and the map empty, while the lines and labels below are
    // still filled in.
    if (result.code != 0) {
        result.diagnostics += no_code_message;
    } else {
        copy_image(result.image.data());
        result.map = address_map();
    }
    for (unsigned i = 0; i < program_length; ++i) {
        result.instruction_lines.push_back(instructions_table[i].line);
        const char *const operand = instructions_table[i].label;
        result.operand_labels.emplace_back(operand != nullptr ? operand : "");
    }
    result.labels = defined_labels(source);
    // From here list_of_labels and the table's label pointers refer to freed memory. Every name
    // has been copied into a std::string by now, and the next run starts with a new list and a
    // cleared table.
    release_arena();
    return result;
}
