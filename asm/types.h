// The label table, the instruction table and the resolution pass.
#pragma once

#include <cstddef>
#include <cstdint>

struct label_node {
    char *name;
    std::uint8_t value;
    label_node *next;
};

// Head cell of a label list; `first` is the most recently inserted node. Beside the list, an
// index of its nodes by name (open addressing, at most half full) makes a look-up cost the
// same however many labels there are.
struct label_list {
    label_node *first;
    label_node **slots;
    std::size_t capacity; // a power of two
    std::size_t count;
};

struct instruction_entry {
    unsigned line;
    char *label;
    std::uint8_t high_byte;
    std::uint8_t low_byte;
};

constexpr unsigned max_program_length = 256;

extern instruction_entry instructions_table[max_program_length];
extern unsigned program_length;
extern label_list *list_of_labels;

label_list *new_list();
void insert_element(char *name, unsigned value, label_list *table);
label_node *node_with_label(const char *name, const label_list *table);

// The entry the grammar is filling: the one at program_length, or a scratch entry once the
// table is full, so that a refused 257th instruction is never stored.
instruction_entry &entry_under_construction();
// Defines a label for a labelled instruction or an .EQU; reports a redefinition.
void define_label(char *name, unsigned value);
// Counts the entry under construction, or refuses it when the table is full.
void commit_instruction();
// Patches label operands; reports every undefined name in address order.
void resolve_labels();
