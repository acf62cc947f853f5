/*
 * Answers an editor's JSON-RPC messages about its open sources. handle() parses a body and
 * dispatch() tells requests from notifications by the id, leaving what must be sent in a list for
 * the caller. Opening or changing a text builds a whole new source_document in documents_ and
 * publishes its diagnostics; the requests about documents only read those entries. Flags order the
 * session: initialize must come first, and after shutdown further requests are refused. Places
 * arrive and leave as UTF-16 line and character, and the document converts them to and from the
 * byte offsets used in between.
 */
#include "lsp/server.h"

#include "present/instruction_help.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

using nlohmann::json;

namespace {

// The protocol's error codes.
constexpr int parse_error = -32700;
constexpr int invalid_request = -32600;
constexpr int method_not_found = -32601;
constexpr int invalid_params = -32602;
constexpr int internal_error = -32603;
constexpr int server_not_initialized = -32002;
constexpr int request_failed = -32803;

// The protocol's kinds.
constexpr int symbol_function = 12;
constexpr int symbol_constant = 14;
constexpr int completion_variable = 6;
constexpr int completion_keyword = 14;
constexpr int completion_reference = 18;
constexpr int completion_constant = 21;
constexpr int full_sync = 1;

// A null id serves for messages whose own id could not be read, and as a placeholder that
// dispatch() fills in for failed requests.
json error_reply(const json &id, int code, const std::string &message) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

// Looks a key up without throwing, whatever kind of value it is given. A key present with a null
// value still yields a pointer, so callers that care must test is_null() themselves.
const json *member(const json &object, const char *key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

bool text_member(const json &object, const char *key, std::string &text) {
    const json *value = member(object, key);
    if (value == nullptr || !value->is_string()) {
        return false;
    }
    text = value->get<std::string>();
    return true;
}

bool count_member(const json &object, const char *key, unsigned &count) {
    const json *value = member(object, key);
    // Fractions such as 3.0 are refused, being no JSON integers. The range is tested in long long
    // before the cast, so 4294967296 is turned away instead of wrapping to 0.
    if (value == nullptr || !value->is_number_integer() || value->get<long long>() < 0 ||
        value->get<long long>() > 0xFFFFFFFFll) {
        return false;
    }
    count = static_cast<unsigned>(value->get<long long>());
    return true;
}

bool uri_of(const json &params, std::string &uri) {
    const json *document = member(params, "textDocument");
    return document != nullptr && text_member(*document, "uri", uri);
}

// The line may already be stored when the character turns out bad, so the position is only to be
// used after a true result.
bool position_in(const json &object, editor_position &position) {
    return object.is_object() && count_member(object, "line", position.line) &&
           count_member(object, "character", position.character);
}

bool position_of(const json &params, editor_position &position) {
    const json *value = member(params, "position");
    return value != nullptr && position_in(*value, position);
}

json position_json(const source_document &doc, std::size_t offset) {
    const editor_position p = doc.position_of(offset);
    return {{"line", p.line}, {"character", p.character}};
}

json range_json(const source_document &doc, std::size_t begin, std::size_t end) {
    return {{"start", position_json(doc, begin)}, {"end", position_json(doc, end)}};
}

// Keeps the low eight bits and pads to two digits: 10 gives "$0A" and 300 gives "$2C".
std::string hex_byte(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "$%02X", value & 0xFFu);
    return text;
}

// Whether the text is a name the assembler reads as one name: a letter, then letters, digits
// and "_", spelt like no keyword and no register.
bool is_label_name(const std::string &text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    // Starts again at the first character, so that one must pass the ASCII test too. Bytes from
    // 0x80 up are refused whatever the locale says, which rules out "ñ" and other UTF-8 letters.
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80 || !(std::isalnum(u) || c == '_')) {
            return false;
        }
    }
    // Compared in upper case, so a keyword or register typed in lower case is refused as well.
    const std::string name = upper(text);
    return find_mnemonic(name) == nullptr && !is_register_name(name);
}

// Any directive other than .EQU gets the .OPCODE text, so a new directive needs a branch of its
// own here.
std::string directive_hover(const std::string &upper_name) {
    if (upper_name == ".EQU") {
        return "**.EQU NOMBRE = número**\n\nDa a NOMBRE un valor de 8 bits, que puede usarse "
               "donde va un número k. No ocupa ninguna dirección.";
    }
    return "**.OPCODE alto, k**\n\nEscribe una palabra cualquiera: `alto` es su byte alto y `k` "
           "el bajo (un número o un nombre). Ocupa una dirección, como una instrucción.";
}

// Takes the assembler's line number, from 1, and leaves out the line end so the text fits inside a
// Markdown code span.
std::string quoted_line(const source_document &doc, unsigned line) {
    return doc.text().substr(doc.line_begin(line), doc.line_end(line) - doc.line_begin(line));
}

} // namespace

// Compact, on one line, with UTF-8 left as it is. Invalid UTF-8, which a quoted source line may
// carry, becomes the replacement character; the library's default would throw here, outside the
// handlers of dispatch().
std::string message_text(const json &message) {
    return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

json language_server::frame_error(const std::string &problem) const {
    return error_reply(nullptr, parse_error, "Mensaje mal formado: " + problem);
}

std::vector<json> language_server::handle(const std::string &body) {
    std::vector<json> out;
    // With exceptions off, a syntax error comes back as a discarded value, which is tested before
    // anything else touches the message.
    const json message = json::parse(body, nullptr, false);
    if (message.is_discarded()) {
        out.push_back(error_reply(nullptr, parse_error, "Mensaje mal formado: no es JSON"));
        return out;
    }
    if (!message.is_object()) {
        out.push_back(error_reply(nullptr, invalid_request, "Se esperaba un objeto JSON"));
        return out;
    }
    dispatch(message, out);
    return out;
}

void language_server::dispatch(const json &message, std::vector<json> &out) {
    const json *id = member(message, "id");
    // The protocol allows integers and strings as ids. A missing id marks a notification, while
    // one of another kind, null included, is an error further down.
    const bool usable_id = id != nullptr && (id->is_number_integer() || id->is_string());
    std::string method;
    if (!text_member(message, "method", method)) {
        // A result of null counts as an answer too, because member() reports the key's presence
        // and not its value.
        if (usable_id && (member(message, "result") != nullptr || member(message, "error"))) {
            return; // the client's answer to a request of ours: none is ever sent
        }
        out.push_back(
            error_reply(usable_id ? *id : json(nullptr), invalid_request, "Falta el método"));
        return;
    }
    if (id != nullptr && !usable_id) {
        out.push_back(error_reply(nullptr, invalid_request, "Identificador no válido"));
        return;
    }
    static const json no_params = json::object();
    const json *given = member(message, "params");
    // A null is taken for no parameters, as some clients send with shutdown and exit.
    const json &params = given != nullptr && !given->is_null() ? *given : no_params;
    // An array passes this test, but lookups by name find nothing in it, so a document request
    // ends with the missing uri error.
    if (!params.is_object() && !params.is_array()) {
        if (usable_id) {
            out.push_back(error_reply(*id, invalid_params, "Parámetros no válidos"));
        }
        return;
    }
    // The JSON library reports a value of the wrong kind by throwing: that is this message's
    // error (a notification has nobody to tell), and the server goes on.
    if (!usable_id) {
        try {
            notification(method, params, out);
        } catch (const json::exception &) {
        }
        return;
    }
    try {
        bool failed = false;
        json result = request(method, params, out, failed);
        // On failure the result is already a complete error reply with a null id, because
        // request() is never given the id; the real one is put in here.
        if (failed) {
            result["id"] = *id;
            out.push_back(result);
        } else {
            // The result member is sent even when it is null, which is how "nothing found" and a
            // completed shutdown are reported.
            out.push_back({{"jsonrpc", "2.0"}, {"id", *id}, {"result", result}});
        }
    } catch (const json::exception &problem) {
        out.push_back(error_reply(*id, internal_error, problem.what()));
    }
}

// Checks go from session state to method name to uri, and the first that fails decides the error
// code. Handlers return the bare result; dispatch() wraps it.
json language_server::request(const std::string &method, const json &params, std::vector<json> &,
                              bool &failed) {
    // Sets the flag and builds the reply in one step, so that no error can be returned and then
    // wrapped as a successful result.
    auto fail = [&](int code, const std::string &text) {
        failed = true;
        return error_reply(nullptr, code, text);
    };
    // Tested before the check for an uninitialized server, which would otherwise refuse the very
    // request that starts it. A second initialize is refused and changes nothing.
    if (method == "initialize") {
        if (initialized_) {
            return fail(invalid_request, "El servidor ya está iniciado");
        }
        initialized_ = true;
        return {{"capabilities",
                 {{"textDocumentSync", {{"openClose", true}, {"change", full_sync}}},
                  {"hoverProvider", true},
                  {"definitionProvider", true},
                  {"referencesProvider", true},
                  {"renameProvider", true},
                  {"documentSymbolProvider", true},
                  {"completionProvider", {{"triggerCharacters", json::array()}}},
                  {"inlayHintProvider", true}}},
                {"serverInfo", {{"name", "kyrlsp"}, {"version", KYR_VERSION}}}};
    }
    if (!initialized_) {
        return fail(server_not_initialized, "El servidor aún no está iniciado");
    }
    if (shut_down_) {
        return fail(invalid_request, "El servidor se está cerrando");
    }
    if (method == "shutdown") {
        shut_down_ = true;
        return nullptr;
    }
    static const char *const on_documents[] = {
        "textDocument/hover",    "textDocument/definition",     "textDocument/references",
        "textDocument/rename",   "textDocument/documentSymbol", "textDocument/completion",
        "textDocument/inlayHint"};
    bool known = false;
    for (const char *name : on_documents) {
        known = known || method == name;
    }
    // Decided before looking for a uri, so an unknown method is reported as unknown and not as
    // lacking parameters.
    if (!known) {
        return fail(method_not_found, "Método desconocido: " + method);
    }
    // Only the presence of the uri is required. When it names no open document, the handlers give
    // null or an empty list, rename refuses, and completion offers its fixed words.
    std::string uri;
    if (!uri_of(params, uri)) {
        return fail(invalid_params, "Falta textDocument.uri");
    }
    if (method == "textDocument/hover") {
        return hover(params);
    }
    if (method == "textDocument/definition") {
        return definition(params);
    }
    if (method == "textDocument/references") {
        return references(params);
    }
    if (method == "textDocument/rename") {
        // rename() hands its error back apart from the result, and sets the same failed flag that
        // dispatch() reads.
        json error;
        json result = rename(params, failed, error);
        return failed ? error : result;
    }
    if (method == "textDocument/documentSymbol") {
        return document_symbols(params);
    }
    if (method == "textDocument/completion") {
        return completion(params);
    }
    // Reached only by inlayHint, the one listed method without a branch above. A method added to
    // on_documents without its own branch would end up here.
    return inlay_hints(params);
}

void language_server::notification(const std::string &method, const json &params,
                                   std::vector<json> &out) {
    // Handled before the initialized test, so an editor can end the server even if it never sent
    // initialize.
    if (method == "exit") {
        exited_ = true;
        return;
    }
    std::string uri;
    if (!initialized_ || !uri_of(params, uri)) {
        return; // nothing to answer a notification with; unknown ones are ignored
    }
    if (method == "textDocument/didOpen") {
        std::string text;
        if (text_member(params["textDocument"], "text", text)) {
            // Opening a uri that is already open replaces the old document.
            documents_[uri] = std::make_unique<source_document>(std::move(text));
            publish(uri, out);
        }
    } else if (method == "textDocument/didChange") {
        const auto open = documents_.find(uri);
        const json *changes = member(params, "contentChanges");
        if (open == documents_.end() || changes == nullptr || !changes->is_array()) {
            return;
        }
        // Works on a copy, and the stored document stays as it was until all the changes are
        // applied.
        std::string text = open->second->text();
        for (const json &change : *changes) {
            std::string replacement;
            if (!text_member(change, "text", replacement)) {
                continue;
            }
            const json *range = member(change, "range");
            editor_position start{}, end{};
            // Both ends must be readable for a change to count as a piece; otherwise its text
            // replaces the whole source. An absent end is passed as null, which position_in()
            // refuses, so the const lookup is made only on a key that exists.
            if (range != nullptr &&
                position_in(member(*range, "start") ? (*range)["start"] : json(), start) &&
                position_in(member(*range, "end") ? (*range)["end"] : json(), end)) {
                // An editor that sends pieces anyway: applied on the text as it stands.
                const source_document current(text);
                const std::size_t from = current.offset_of(start);
                // An end before the start is raised to the start, which makes the change a plain
                // insertion and keeps the length from wrapping below zero.
                const std::size_t to = std::max(from, current.offset_of(end));
                text.replace(from, to - from, replacement);
            } else {
                text = std::move(replacement);
            }
        }
        // One rebuild and one publication after the loop, so a notification with several changes
        // sends a single set of diagnostics for the final text.
        open->second = std::make_unique<source_document>(std::move(text));
        publish(uri, out);
    } else if (method == "textDocument/didClose") {
        // The empty list makes the editor drop the marks it still shows. Closing a uri that is not
        // open sends nothing.
        if (documents_.erase(uri) > 0) {
            out.push_back({{"jsonrpc", "2.0"},
                           {"method", "textDocument/publishDiagnostics"},
                           {"params", {{"uri", uri}, {"diagnostics", json::array()}}}});
        }
    }
}

// The uri must be in documents_, since at() throws otherwise; callers store the document first.
// The full list goes out each time, even when empty, because the editor replaces the earlier marks
// with it.
void language_server::publish(const std::string &uri, std::vector<json> &out) const {
    const source_document &doc = *documents_.at(uri);
    json diagnostics = json::array();
    for (const diagnostic_mark &mark : doc.diagnostics()) {
        diagnostics.push_back({{"range", range_json(doc, mark.begin, mark.end)},
                               {"severity", mark.severity},
                               {"source", "kyrasm"},
                               {"message", mark.message}});
    }
    out.push_back({{"jsonrpc", "2.0"},
                   {"method", "textDocument/publishDiagnostics"},
                   {"params", {{"uri", uri}, {"diagnostics", std::move(diagnostics)}}}});
}

// The pointer belongs to documents_ and lasts until that uri is changed, reopened or closed, so
// handlers use it within one request and do not keep it. A result other than null also proves that
// params holds a textDocument with a uri.
const source_document *language_server::document(const json &params) const {
    std::string uri;
    if (!uri_of(params, uri)) {
        return nullptr;
    }
    const auto open = documents_.find(uri);
    return open == documents_.end() ? nullptr : open->second.get();
}

json language_server::hover(const json &params) const {
    const source_document *doc = document(params);
    editor_position position{};
    if (doc == nullptr || !position_of(params, position)) {
        return nullptr;
    }
    const source_token *token = doc->token_at(doc->offset_of(position));
    if (token == nullptr) {
        return nullptr;
    }
    const std::string written = token_text(doc->text(), *token);
    std::string text;
    switch (token->kind) {
    case token_kind::mnemonic:
        // The dereference relies on the tokenizer giving this kind only to words that
        // find_mnemonic() knows.
        text = mnemonic_hover(*find_mnemonic(upper(written)));
        break;
    case token_kind::reg:
        // The digit after the letter is the register's number: "R5" gives 5.
        text = register_hover(static_cast<unsigned>(written[1] - '0'));
        break;
    case token_kind::number:
        text = number_hover(written);
        break;
    case token_kind::directive:
        text = directive_hover(upper(written));
        break;
    case token_kind::name: {
        const std::string name = upper(written);
        const name_site *site = doc->definition_of(name);
        unsigned value = 0;
        // The value comes from the assembler and the site from the source text, so each is looked
        // up and tested on its own.
        const bool defined = doc->value_of(name, value);
        if (!defined) {
            text = "**" + name + "**: no está definida";
        } else {
            const bool equ = site != nullptr && site->equ;
            text = "**" + name +
                   "**: " + (equ ? "nombre de .EQU, valor " : "etiqueta, dirección ") +
                   hex_byte(value) + " (" + std::to_string(value) + ")";
        }
        if (site != nullptr) {
            // A definition on a line the assembler refused defines nothing.
            text += std::string("\n\n") + (defined ? "Definida" : "Escrita") + " en la línea " +
                    std::to_string(site->line) + ": `" + quoted_line(*doc, site->line) + "`";
        }
        break;
    }
    default:
        break;
    }
    // Token kinds without a text of their own leave it empty, and the editor then shows no hover.
    if (text.empty()) {
        return nullptr;
    }
    return {{"contents", {{"kind", "markdown"}, {"value", text}}},
            {"range", range_json(*doc, token->begin, token->end)}};
}

namespace {

// The name under the request's position, or nullptr.
const source_token *name_at(const source_document &doc, const json &params) {
    editor_position position{};
    if (!position_of(params, position)) {
        return nullptr;
    }
    const source_token *token = doc.token_at(doc.offset_of(position));
    // Keywords, registers and numbers are turned away here, so definition, references and rename
    // act on names alone.
    return token != nullptr && token->kind == token_kind::name ? token : nullptr;
}

} // namespace

json language_server::definition(const json &params) const {
    const source_document *doc = document(params);
    const source_token *token = doc == nullptr ? nullptr : name_at(*doc, params);
    if (token == nullptr) {
        return nullptr;
    }
    // Names are stored in upper case, so the written word is folded before the lookup and "loop"
    // finds "LOOP:".
    const name_site *site = doc->definition_of(upper(token_text(doc->text(), *token)));
    if (site == nullptr) {
        return nullptr;
    }
    // Indexing a const JSON value needs the keys to exist; the document found above proves that
    // they do.
    return {{"uri", params["textDocument"]["uri"]},
            {"range", range_json(*doc, site->begin, site->end)}};
}

json language_server::references(const json &params) const {
    json found = json::array();
    const source_document *doc = document(params);
    const source_token *token = doc == nullptr ? nullptr : name_at(*doc, params);
    if (token == nullptr) {
        return found;
    }
    // Definitions are included unless the editor sends an explicit false; a missing or non-boolean
    // setting counts as true.
    bool with_declaration = true;
    if (const json *context = member(params, "context")) {
        const json *include = member(*context, "includeDeclaration");
        with_declaration = include == nullptr || !include->is_boolean() || include->get<bool>();
    }
    const std::string name = upper(token_text(doc->text(), *token));
    for (const name_site &site : doc->names()) {
        if (site.name == name && (with_declaration || !site.definition)) {
            found.push_back({{"uri", params["textDocument"]["uri"]},
                             {"range", range_json(*doc, site.begin, site.end)}});
        }
    }
    return found;
}

// Edits every site of the name, definitions and uses alike, in the one document. It refuses before
// returning any edit, so the editor never gets a partial rename.
json language_server::rename(const json &params, bool &failed, json &error) const {
    auto refuse = [&](int code, const std::string &text) {
        failed = true;
        error = error_reply(nullptr, code, text);
        return json();
    };
    const source_document *doc = document(params);
    std::string new_name;
    if (!text_member(params, "newName", new_name)) {
        return refuse(invalid_params, "Falta el nombre nuevo");
    }
    const source_token *token = doc == nullptr ? nullptr : name_at(*doc, params);
    if (token == nullptr) {
        return refuse(request_failed, "Aquí no hay ninguna etiqueta que renombrar");
    }
    if (!is_label_name(new_name)) {
        return refuse(request_failed, "«" + new_name + "» no vale como nombre de etiqueta");
    }
    const std::string old_name = upper(token_text(doc->text(), *token));
    const std::string wanted = upper(new_name);
    json edits = json::array();
    for (const name_site &site : doc->names()) {
        // Any site with the new name blocks the rename, even a use that nothing defines, since the
        // two names would become one. A change of case only, such as "loop" to "Loop", is let
        // through because both fold to the same name.
        if (site.name == wanted && wanted != old_name) {
            return refuse(request_failed, "Ya hay una etiqueta «" + wanted + "» (línea " +
                                              std::to_string(site.line) + ")");
        }
        if (site.name == old_name) {
            // The new name is inserted as typed, not in the upper case used for comparing.
            edits.push_back(
                {{"range", range_json(*doc, site.begin, site.end)}, {"newText", new_name}});
        }
    }
    std::string uri;
    uri_of(params, uri);
    return {{"changes", {{uri, edits}}}};
}

json language_server::document_symbols(const json &params) const {
    json symbols = json::array();
    const source_document *doc = document(params);
    if (doc == nullptr) {
        return symbols;
    }
    for (const name_site &site : doc->names()) {
        // Compares addresses, not names: definition_of() gives the first definition, so a label
        // written twice appears once in the outline, at its first place.
        if (!site.definition || doc->definition_of(site.name) != &site) {
            continue;
        }
        unsigned value = 0;
        const bool defined = doc->value_of(site.name, value);
        // The name is cut from the source to keep its spelling, as site.name is in upper case. The
        // range spans the whole line because the protocol wants it to contain the selection range.
        json symbol = {
            {"name", token_text(doc->text(), {token_kind::name, site.begin, site.end})},
            {"kind", site.equ ? symbol_constant : symbol_function},
            {"range", range_json(*doc, doc->line_begin(site.line), doc->line_end(site.line))},
            {"selectionRange", range_json(*doc, site.begin, site.end)}};
        // A definition that gave the assembler no value is still listed, only without a detail.
        if (defined) {
            symbol["detail"] = hex_byte(value);
        }
        symbols.push_back(std::move(symbol));
    }
    return symbols;
}

// The list does not depend on the position; narrowing it to the typed prefix is left to the
// editor. Keywords and registers are offered even when the document is not open.
json language_server::completion(const json &params) const {
    json items = json::array();
    for (unsigned i = 0; i < mnemonic_count; ++i) {
        const mnemonic_info &m = mnemonic_table[i];
        items.push_back({{"label", m.name},
                         {"kind", completion_keyword},
                         {"detail", source_form(m)},
                         {"documentation", m.effect}});
    }
    for (unsigned r = 0; r < 8; ++r) {
        items.push_back({{"label", "R" + std::to_string(r)},
                         {"kind", completion_variable},
                         {"detail", "registro " + std::to_string(r)}});
    }
    const source_document *doc = document(params);
    if (doc != nullptr) {
        // Walks the assembler's labels and not the names in the text, so only names that received
        // a value are offered. The site is needed just to tell .EQU names from labels.
        for (const assembled_label &label : doc->assembly().labels) {
            const name_site *site = doc->definition_of(label.name);
            const bool equ = site != nullptr && site->equ;
            items.push_back({{"label", label.name},
                             {"kind", equ ? completion_constant : completion_reference},
                             {"detail", (equ ? ".EQU " : "etiqueta ") + hex_byte(label.value)}});
        }
    }
    return items;
}

json language_server::inlay_hints(const json &params) const {
    json hints = json::array();
    const source_document *doc = document(params);
    if (doc == nullptr) {
        return hints;
    }
    // These bounds let every line through, and they stay in force when the range is absent or
    // either of its ends is unreadable.
    unsigned first = 0, last = 0xFFFFFFFFu;
    if (const json *range = member(params, "range")) {
        editor_position start{}, end{};
        if (member(*range, "start") && position_in((*range)["start"], start) &&
            member(*range, "end") && position_in((*range)["end"], end)) {
            first = start.line;
            last = end.line;
        }
    }
    const std::vector<unsigned> &lines = doc->assembly().instruction_lines;
    for (unsigned address = 0; address < lines.size(); ++address) {
        const std::size_t at = doc->line_begin(lines[address]);
        const editor_position where = doc->position_of(at);
        // The range counts in the editor's lines, from 0, and the assembler's lines start at 1 and
        // may end differently, so the comparison goes through the byte offset. The last line is
        // included whole, whatever its end character.
        if (where.line < first || where.line > last) {
            continue;
        }
        hints.push_back({{"position", position_json(*doc, at)},
                         {"label", hex_byte(address)},
                         {"paddingRight", true}});
    }
    return hints;
}
