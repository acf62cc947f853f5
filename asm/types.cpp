/*
 * Holds the two tables that the parse fills and the pass that joins them. Labels go into a linked
 * list with a hash index over the same nodes, and instructions are built in place at
 * program_length and then counted. Once parsing is over, resolve_labels looks up each named
 * operand and stores its value in the instruction's low byte. Nodes, slots and lists come from the
 * arena, so none is freed singly.
 */
#include "asm/types.h"

#include "asm/memory.h"
#include "asm/scanner.h"
#include "asm/t-error.h"

#include <cstring>

instruction_entry instructions_table[max_program_length];
unsigned program_length = 0;
label_list *list_of_labels = nullptr;

namespace {
// Lies outside the table, so what is written here reaches neither resolve_labels nor the image.
instruction_entry refused_entry;

constexpr std::size_t first_capacity = 64;

// FNV-1a over the name's bytes.
std::size_t name_hash(const char *name) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(name); *c != '\0'; ++c) {
        hash = (hash ^ *c) * 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}

// The slot holding the node of that name, or the empty slot where it would go.
label_node **slot_for(const char *name, const label_list *table) {
    // The mask replaces a modulo, which works only for a capacity that is a power of two. Probing
    // wraps round, from slot 63 to slot 0 at the first size, and it ends because at least half of
    // the slots are empty.
    std::size_t i = name_hash(name) & (table->capacity - 1);
    while (table->slots[i] != nullptr && std::strcmp(table->slots[i]->name, name) != 0) {
        i = (i + 1) & (table->capacity - 1);
    }
    return &table->slots[i];
}

label_node **new_slots(std::size_t capacity) {
    label_node **slots = static_cast<label_node **>(xmalloc(capacity * sizeof(label_node *)));
    std::memset(slots, 0, capacity * sizeof(label_node *));
    return slots;
}

// Doubles the index; the old slots stay in the arena like every other block.
void grow_index(label_list *table) {
    label_node **old = table->slots;
    const std::size_t old_capacity = table->capacity;
    table->capacity *= 2;
    // The new capacity and slots must both be in place before the loop, as slot_for probes the
    // table it is given. Every node is placed afresh because the wider mask can change its slot.
    table->slots = new_slots(table->capacity);
    for (std::size_t i = 0; i < old_capacity; ++i) {
        if (old[i] != nullptr) {
            *slot_for(old[i]->name, table) = old[i];
        }
    }
}

} // namespace

label_list *new_list() {
    label_list *list = static_cast<label_list *>(xmalloc(sizeof(label_list)));
    list->first = nullptr;
    list->capacity = first_capacity;
    list->slots = new_slots(first_capacity);
    list->count = 0;
    return list;
}

// Keeps the name pointer without copying it, so the text must live as long as the table.
void insert_element(char *name, unsigned value, label_list *table) {
    label_node *node = static_cast<label_node *>(xmalloc(sizeof(label_node)));
    node->name = name;
    // Only the low eight bits are kept, the width of the operand byte: 300 would be stored as 44.
    node->value = static_cast<std::uint8_t>(value);
    node->next = table->first;
    table->first = node;
    // With 64 slots, the 32nd name still fits and the 33rd doubles the index (2 * 33 > 64). This
    // comes before slot_for, whose result would otherwise point into the abandoned slots.
    if (2 * (table->count + 1) > table->capacity) {
        grow_index(table);
    }
    // A name inserted again is found first from the front of the list, so the index takes it.
    label_node **slot = slot_for(name, table);
    if (*slot == nullptr) {
        ++table->count;
    }
    *slot = node;
}

label_node *node_with_label(const char *name, const label_list *table) {
    return *slot_for(name, table);
}

instruction_entry &entry_under_construction() {
    return program_length < max_program_length ? instructions_table[program_length] : refused_entry;
}

void define_label(char *name, unsigned value) {
    // The first definition stands; a second one is reported and its value dropped.
    if (node_with_label(name, list_of_labels) != nullptr) {
        report_token_error(name, "redefined label", 8);
        return;
    }
    insert_element(name, value, list_of_labels);
}

void commit_instruction() {
    entry_under_construction().line = static_cast<unsigned>(yylineno);
    // program_length stays at 256 from here on, so each further instruction is reported again.
    // yyerror records no code, hence the assignment.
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
            // Quotes the entry's own line, because the scanner has already moved on to the end of
            // the source. The code replaces any earlier one: a syntax error followed by an
            // undefined label ends with 3.
            yyerror_wrong_token(entry.line, entry.label, "undefined label");
            fatal_error = 3;
        }
    }
}
