/*
 * Indexes one assembly source for an editor. The constructor assembles the text, finds the line
 * starts, splits the lines into tokens, and from these places the diagnostics and collects the
 * names; the queries then just look things up. Places are byte offsets throughout, with two line
 * tables over them: line_begins_ for the assembler's lines, counted from 1 and ended by '\n', and
 * editor_begins_ for the editor's, counted from 0 and also ended by a lone '\r'.
 */
#include "lsp/document.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

namespace {

// Warnings are told from errors by this wording alone, so it must match the assembler's message.
constexpr const char *warning_words = "unexpected character was ignored";

// UTF-16 code units of the UTF-8 bytes [begin, end): four-byte sequences take two.
unsigned utf16_units(const std::string &text, std::size_t begin, std::size_t end) {
    unsigned units = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Continuation bytes add nothing, so each character is counted at its lead byte: a
        // two-byte "é" is one unit, a four-byte emoji two.
        if ((c & 0xC0) != 0x80) {
            units += c >= 0xF0 ? 2 : 1;
        }
    }
    return units;
}

bool is_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// A kyrasm line "Line N: message." or "Line N token "T": message.", taken apart.
struct parsed_diagnostic {
    unsigned line = 0;
    bool token_form = false;
    std::string token;
};

parsed_diagnostic parse(const std::string &message) {
    parsed_diagnostic parsed;
    if (message.compare(0, 5, "Line ") != 0) {
        return parsed; // the line that says the rest are not reported names none
    }
    const char *digits = message.c_str() + 5;
    char *after = nullptr;
    parsed.line = static_cast<unsigned>(std::strtoul(digits, &after, 10));
    const std::string rest(after);
    const std::string marker = " token \"";
    if (rest.compare(0, marker.size(), marker) == 0) {
        // The last `": ` is taken as the close, so a token that contains those characters itself
        // stays whole.
        const std::size_t close = rest.rfind("\": ");
        // The opening quote, at index 7, can match too when `: ` follows it. The size test refuses
        // that, since the length computed below would wrap around.
        if (close != std::string::npos && close >= marker.size()) {
            parsed.token_form = true;
            parsed.token = rest.substr(marker.size(), close - marker.size());
        }
    }
    return parsed;
}

// Whether the token is the one a diagnostic quotes: names as the assembler folds them, a
// dropped NUL byte as the empty text it prints.
bool quotes(const std::string &text, const source_token &token, const std::string &quoted) {
    const std::string written = token_text(text, token);
    if (token.kind == token_kind::name) {
        return upper(written) == quoted;
    }
    if (token.kind == token_kind::unexpected && written == std::string(1, '\0')) {
        return quoted.empty();
    }
    return written == quoted;
}

} // namespace

std::string token_text(const std::string &text, const source_token &token) {
    return text.substr(token.begin, token.end - token.begin);
}

// Members are initialized in the order the class declares them, so text_ has to be declared before
// assembly_, which is built from it.
source_document::source_document(std::string text)
    : text_(std::move(text)), assembly_(assemble_text(text_)) {
    line_begins_.push_back(0);
    editor_begins_.push_back(0);
    for (std::size_t i = 0; i < text_.size(); ++i) {
        if (text_[i] == '\n') {
            line_begins_.push_back(i + 1);
            editor_begins_.push_back(i + 1);
        } else if (text_[i] == '\r' && (i + 1 == text_.size() || text_[i + 1] != '\n')) {
            // The '\r' of a "\r\n" is passed over, as its '\n' begins the line. For "a\rb\nc" the
            // assembler's lines begin at 0 and 4, the editor's at 0, 2 and 4.
            editor_begins_.push_back(i + 1);
        }
    }
    for (unsigned line = 1; line <= line_count(); ++line) {
        first_token_.push_back(tokens_.size());
        const std::vector<source_token> line_tokens_found =
            line_tokens(text_, line_begin(line), text_.size());
        tokens_.insert(tokens_.end(), line_tokens_found.begin(), line_tokens_found.end());
    }
    // The tokens of line n run from first_token_[n - 1] up to first_token_[n]; this closing entry
    // gives the last line its end. Both calls below read these ranges, so they come after it.
    first_token_.push_back(tokens_.size());
    mark_diagnostics();
    find_names();
}

// A line outside the text is clamped to the first or last one.
std::size_t source_document::line_begin(unsigned line) const {
    return line_begins_[std::min<std::size_t>(std::max(line, 1u), line_begins_.size()) - 1];
}

std::size_t source_document::line_end(unsigned line) const {
    const unsigned n = std::min<unsigned>(std::max(line, 1u), line_count());
    std::size_t end = n < line_count() ? line_begins_[n] - 1 : text_.size();
    if (end > line_begin(n) && text_[end - 1] == '\r') {
        --end;
    }
    return end;
}

// The number of line starts at or before the offset is the line's number counted from 1. It is at
// least 1, because the first start is 0.
unsigned source_document::line_of(std::size_t offset) const {
    return static_cast<unsigned>(
        std::upper_bound(line_begins_.begin(), line_begins_.end(), offset) - line_begins_.begin());
}

editor_position source_document::position_of(std::size_t offset) const {
    offset = std::min(offset, text_.size());
    const std::size_t line =
        std::upper_bound(editor_begins_.begin(), editor_begins_.end(), offset) -
        editor_begins_.begin() - 1;
    return {static_cast<unsigned>(line), utf16_units(text_, editor_begins_[line], offset)};
}

// The inverse of position_of, for positions that may not exist: a line past the last gives the end
// of the text, a column past the line's end gives the line break.
std::size_t source_document::offset_of(editor_position position) const {
    if (position.line >= editor_begins_.size()) {
        return text_.size();
    }
    std::size_t at = editor_begins_[position.line];
    const std::size_t end = position.line + 1 < editor_begins_.size()
                                ? editor_begins_[position.line + 1]
                                : text_.size();
    unsigned units = 0;
    while (at < end && units < position.character && text_[at] != '\n' && text_[at] != '\r') {
        const unsigned char c = static_cast<unsigned char>(text_[at]);
        // Whole characters are stepped over, so a column between the two units of a four-byte
        // character lands after it.
        units += c >= 0xF0 ? 2 : 1;
        ++at;
        while (at < end && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80) {
            ++at;
        }
    }
    return at;
}

// A token that covers the offset wins over one that ends there: in "A:", offset 1 gives the colon.
// The result points into tokens_ and is null where neither is found.
const source_token *source_document::token_at(std::size_t offset) const {
    const unsigned line = line_of(offset);
    const source_token *before = nullptr;
    for (std::size_t i = first_token_[line - 1]; i < first_token_[line]; ++i) {
        const source_token &token = tokens_[i];
        if (token.begin <= offset && offset < token.end) {
            return &token;
        }
        if (token.end == offset) {
            before = &token; // the cursor just after a word still points at it
        }
    }
    return before;
}

// Names are stored in upper case, so `name` must be too. Of several definitions the first in the
// source is returned.
const name_site *source_document::definition_of(const std::string &name) const {
    for (const name_site &site : names_) {
        if (site.definition && site.name == name) {
            return &site;
        }
    }
    return nullptr;
}

bool source_document::value_of(const std::string &name, unsigned &value) const {
    for (const assembled_label &label : assembly_.labels) {
        if (label.name == name) {
            value = label.value;
            return true;
        }
    }
    return false;
}

void source_document::mark_diagnostics() {
    // A line may quote the same token twice (two "%" on it): each message takes the next one.
    std::map<std::pair<unsigned, std::string>, unsigned> quoted_before;
    for (const collected_diagnostic &entry : assembly_.entries) {
        diagnostic_mark mark;
        mark.message = entry.text.substr(0, entry.text.size() - 1);
        mark.severity = mark.message.find(warning_words) != std::string::npos ? 2 : 1;
        const parsed_diagnostic parsed = parse(mark.message);
        if (parsed.line == 0) {
            mark.severity = 2; // not a fault of the source: the note that ends the list
        }
        // The line in the message goes before the line where the assembler found the fault.
        // Clamping keeps the mark inside the text.
        const unsigned named = parsed.line != 0 ? parsed.line : entry.found_line;
        const unsigned line = std::min<unsigned>(std::max(named, 1u), line_count());
        // The whole line is the fallback, kept when no token is named or the named one is not
        // found.
        mark.begin = line_begin(line);
        mark.end = line_end(line);
        if (entry.at_line_end) {
            const unsigned found = std::min<unsigned>(entry.found_line, line_count());
            mark.begin = mark.end = line_end(found);
        } else if (parsed.token_form) {
            // With two "%" on a line, the first message finds `skip` at 0 and marks the first. It
            // leaves 1, so the second message passes that one and marks the second.
            unsigned &skip = quoted_before[{line, parsed.token}];
            unsigned seen = 0;
            for (std::size_t i = first_token_[line - 1]; i < first_token_[line]; ++i) {
                if (quotes(text_, tokens_[i], parsed.token) && seen++ == skip) {
                    mark.begin = tokens_[i].begin;
                    mark.end = tokens_[i].end;
                    break;
                }
            }
            ++skip;
        }
        // A lone byte of a longer character marks the whole character.
        while (mark.begin > 0 && is_continuation(text_[mark.begin])) {
            --mark.begin;
        }
        // An empty mark, as at a line's end, stays empty.
        while (mark.end < text_.size() && mark.end > mark.begin &&
               is_continuation(text_[mark.end])) {
            ++mark.end;
        }
        diagnostics_.push_back(std::move(mark));
    }
}

void source_document::find_names() {
    for (unsigned line = 1; line <= line_count(); ++line) {
        const std::size_t first = first_token_[line - 1], last = first_token_[line];
        // The bound lets the patterns below look ahead on a short or empty line without matching
        // tokens of the next one.
        auto kind_at = [&](std::size_t i, token_kind kind) {
            return i < last && tokens_[i].kind == kind;
        };
        auto punctuation_at = [&](std::size_t i, char c) {
            return kind_at(i, token_kind::punctuation) && text_[tokens_[i].begin] == c;
        };
        const bool label_definition =
            kind_at(first, token_kind::name) && punctuation_at(first + 1, ':');
        // In ".EQU N = 5" the name defined is the second token, where a label is the first.
        const bool equ_definition = kind_at(first, token_kind::directive) &&
                                    upper(token_text(text_, tokens_[first])) == ".EQU" &&
                                    kind_at(first + 1, token_kind::name) &&
                                    punctuation_at(first + 2, '=');
        for (std::size_t i = first; i < last; ++i) {
            if (tokens_[i].kind != token_kind::name) {
                continue;
            }
            const bool defines =
                (label_definition && i == first) || (equ_definition && i == first + 1);
            // Uses are recorded as well as definitions. The last flag tells an .EQU definition
            // from a label.
            names_.push_back({upper(token_text(text_, tokens_[i])), tokens_[i].begin,
                              tokens_[i].end, line, defines, defines && equ_definition});
        }
    }
}
