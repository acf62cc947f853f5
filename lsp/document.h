// One open source, checked by the assembler's own code: its diagnostics with the ranges they
// name, its tokens and where each label or .EQU name is defined and used.
#pragma once

#include "asm/assemble_text.h"
#include "lsp/source_tokens.h"

#include <cstddef>
#include <string>
#include <vector>

// A place in the editor's terms: line and column in UTF-16 code units, both from 0.
struct editor_position {
    unsigned line;
    unsigned character;
};

struct diagnostic_mark {
    std::size_t begin, end; // bytes
    int severity;           // 1 error, 2 warning
    std::string message;    // kyrasm's line, without its newline
};

struct name_site {
    std::string name; // upper case
    std::size_t begin, end;
    unsigned line;   // the assembler's line, from 1
    bool definition; // "NAME:" in front of an instruction, or ".EQU NAME ="
    bool equ;        // defined by .EQU
};

class source_document {
  public:
    explicit source_document(std::string text);

    const std::string &text() const { return text_; }
    const text_assembly &assembly() const { return assembly_; }
    const std::vector<diagnostic_mark> &diagnostics() const { return diagnostics_; }
    const std::vector<name_site> &names() const { return names_; }
    const std::vector<source_token> &tokens() const { return tokens_; }

    // The editor's lines end at "\n", "\r\n" or a lone "\r"; the assembler's at "\n" only.
    editor_position position_of(std::size_t offset) const;
    std::size_t offset_of(editor_position position) const;

    // Assembler line n (from 1): its first byte and the end of its text, before "\r\n".
    std::size_t line_begin(unsigned line) const;
    std::size_t line_end(unsigned line) const;
    unsigned line_count() const { return static_cast<unsigned>(line_begins_.size()); }
    unsigned line_of(std::size_t offset) const; // from 1

    // The token under the offset (or just before it), nullptr when none.
    const source_token *token_at(std::size_t offset) const;
    // The first definition of the name, nullptr when the source has none.
    const name_site *definition_of(const std::string &name) const;
    // The assembler's value of the name, false when it did not define it.
    bool value_of(const std::string &name, unsigned &value) const;

  private:
    void mark_diagnostics();
    void find_names();

    std::string text_;
    text_assembly assembly_;
    std::vector<std::size_t> line_begins_;   // the assembler's lines
    std::vector<std::size_t> editor_begins_; // the editor's lines
    std::vector<source_token> tokens_;
    std::vector<std::size_t> first_token_; // by assembler line, index into tokens_ (and one past)
    std::vector<diagnostic_mark> diagnostics_;
    std::vector<name_site> names_;
};

std::string token_text(const std::string &text, const source_token &token);
