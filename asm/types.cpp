#include "types.h"

#include "memory.h"
#include "scanner.h"
#include "t-error.h"

#include <cstring>

instruction_entry instructions_table[max_program_length];
unsigned program_length = 0;
label_list *list_of_labels = nullptr;

namespace {
instruction_entry refused_entry;
}

label_list *new_list() {
    label_list *list = static_cast<label_list *>(xmalloc(sizeof(label_list)));
    list->first = nullptr;
    return list;
}

void insert_element(char *name, unsigned value, label_list *table) {
    label_node *node = static_cast<label_node *>(xmalloc(sizeof(label_node)));
    node->name = name;
    node->value = static_cast<std::uint8_t>(value);
    node->next = table->first;
    table->first = node;
}

label_node *node_with_label(const char *name, const label_list *table) {
    for (label_node *node = table->first; node != nullptr; node = node->next) {
        if (std::strcmp(node->name, name) == 0) {
            return node;
        }
    }
    return nullptr;
}

instruction_entry &entry_under_construction() {
    return program_length < max_program_length ? instructions_table[program_length] : refused_entry;
}

void define_label(char *name, unsigned value) {
    if (node_with_label(name, list_of_labels) != nullptr) {
        report_token_error(name, "redefined label", 8);
        return;
    }
    insert_element(name, value, list_of_labels);
}

void commit_instruction() {
    entry_under_construction().line = static_cast<unsigned>(yylineno);
    if (program_length == max_program_length) {
        yyerror("maximum program length exceded");
        fatal_error = 9;
        return;
    }
    ++program_length;
}

void resolve_labels() {
    for (unsigned i = 0; i < program_length; ++i) {
        instruction_entry &entry = instructions_table[i];
        if (entry.label == nullptr) {
            continue;
        }
        const label_node *node = node_with_label(entry.label, list_of_labels);
        if (node != nullptr) {
            entry.low_byte = node->value;
        } else {
            yyerror_wrong_token(entry.line, entry.label, "undefined label");
            fatal_error = 3;
        }
    }
}
