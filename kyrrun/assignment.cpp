/*
 * Turns a TOML test file into a list of cases ready to run, giving up at the first error. Settings
 * come in layers: the caller's defaults, then the file's top-level keys, then the case's own, each
 * layer working on a copy of the one before. Data memory is filled after the settings are known,
 * from the data file first and then from one data_cells table. The readers return false with the
 * message left in a shared file_reader, and load_assignment passes that message on with an empty
 * result.
 */
#include "kyrrun/assignment.h"

#include "filecheck/file_check.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

// Parse errors come back as values, as everywhere in the tools.
#define TOML_EXCEPTIONS 0
// Both macros have to be defined before the include. With exceptions off, toml::parse returns a
// result that load_assignment tests before it takes the table.
#define TOML_HEADER_ONLY 1
#include <toml++/toml.h>

namespace {

// 1 << 20 is 1048576 bytes, the 1 MiB that load_assignment's message states; the two change
// together.
constexpr std::size_t largest_test_file = 1 << 20;

// Keys beside the run settings' own, where each may stand.
const char *const file_keys[] = {"title", "case", "data_cells"};
// known_keys and read_settings take arrays of exactly three keys, so another key in either list
// means changing their parameter types as well.
const char *const case_keys[] = {"name", "points", "data_cells"};

// Carried by reference through the readers, so that the message set deepest down reaches
// load_assignment unchanged.
struct file_reader {
    std::string path;
    std::string error;

    // The result is false in every case, which lets a reader report and give up in one return
    // statement.
    bool fail(const toml::source_region &where, const std::string &what) {
        error = path + ":" + std::to_string(where.begin.line) + ": " + what;
        return false;
    }
};

// A number as written in a setting: a TOML integer, or a text in any form of --expect's values.
std::optional<std::string> value_text(const toml::node &node) {
    // An integer becomes decimal text, so 42 and "42" take the same path through the value parser,
    // and a TOML 0x2A arrives there as "42" too.
    if (const auto *number = node.as_integer()) {
        return std::to_string(number->get());
    }
    if (const auto *text = node.as_string()) {
        return text->get();
    }
    // Floats, booleans, dates, arrays and tables end here; the caller words the message, since it
    // knows the key.
    return std::nullopt;
}

std::string known_keys(const char *const (&own)[3]) {
    std::string list;
    for (const char *key : own) {
        list += std::string(list.empty() ? "" : ", ") + key;
    }
    for (const setting_name &name : setting_names) {
        list += std::string(", ") + name.key;
    }
    return list;
}

// Writes only the cells that the table names; the others keep the bytes they had. On failure some
// cells may already be written, so the caller has to drop the data.
bool read_cells(file_reader &file, const toml::node &node, data_image &data) {
    const toml::table *cells = node.as_table();
    if (cells == nullptr) {
        return file.fail(node.source(), "data_cells takes a table, such as { \"$10\" = 6 }");
    }
    for (const auto &[key, value] : *cells) {
        const std::optional<std::uint64_t> address = parse_value(std::string(key.str()));
        if (!address || *address > 255) {
            return file.fail(key.source(), "data_cells: no data memory cell '" +
                                               std::string(key.str()) + "' ($00 to $FF)");
        }
        const std::optional<std::string> text = value_text(value);
        // A value of the wrong type leaves byte empty as well, so the next test covers wrong type,
        // unreadable text and range together. Without the range test the cast below would turn 256
        // into 0.
        const std::optional<std::uint64_t> byte = text ? parse_value(*text) : std::nullopt;
        if (!byte || *byte > 255) {
            return file.fail(value.source(), "data_cells: cell '" + std::string(key.str()) +
                                                 "' takes a value from 0 to 255");
        }
        data[*address] = static_cast<std::uint8_t>(*byte);
    }
    return true;
}

// One setting under its key; an expect table replaces the expectations it finds.
bool read_setting(file_reader &file, const setting_name &name, const toml::node &node,
                  run_settings &settings) {
    if (name.which == setting::expect) {
        const toml::table *pairs = node.as_table();
        if (pairs == nullptr || pairs->empty()) {
            return file.fail(node.source(), "expect takes a table of NAME = VALUE, such as "
                                            "{ R3 = 42, \"M[$82]\" = \"$2A\" }");
        }
        settings.expectations.clear();
        // The table keeps its keys sorted; the reports follow the file.
        std::vector<std::pair<const toml::key *, const toml::node *>> in_order;
        for (const auto &[key, value] : *pairs) {
            in_order.emplace_back(&key, &value);
        }
        std::sort(in_order.begin(), in_order.end(), [](const auto &x, const auto &y) {
            const toml::source_position &a = x.first->source().begin, &b = y.first->source().begin;
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        });
        for (const auto &[key_at, value_at] : in_order) {
            const toml::key &key = *key_at;
            const toml::node &value = *value_at;
            const std::optional<std::string> text = value_text(value);
            std::string why;
            // Each pair is rebuilt as one text, so R3 = 42 is applied as "R3=42". The test of text
            // comes first because *text may not be read when it is empty; why is then still empty,
            // hence the separate message.
            if (!text || !apply_setting(settings, setting::expect, "expect",
                                        std::string(key.str()) + "=" + *text, why)) {
                return file.fail(value.source(),
                                 text ? why
                                      : "expect: " + std::string(key.str()) +
                                            " takes a number or a text such as \"$2A\"");
            }
        }
        return true;
    }
    std::optional<std::string> text;
    // Only a string will do for a file name; value_text would let data = 5 through as a file named
    // "5".
    if (name.which == setting::data) {
        if (const auto *file_name = node.as_string()) {
            text = file_name->get();
        }
    } else {
        text = value_text(node);
    }
    std::string why;
    if (!text) {
        return file.fail(node.source(),
                         std::string(name.key) + " takes " +
                             (name.which == setting::data ? "a file name"
                                                          : "a number or a text such as \"$2A\""));
    }
    if (!apply_setting(settings, name.which, name.key, *text, why)) {
        return file.fail(node.source(), why);
    }
    return true;
}

template <std::size_t n> bool is_one_of(const std::string &key, const char *const (&keys)[n]) {
    for (const char *k : keys) {
        if (key == k) {
            return true;
        }
    }
    return false;
}

// The settings of one table (the file's or a case's) over those it starts from; the other keys
// are left to the caller, after checking that each is one it knows.
bool read_settings(file_reader &file, const toml::table &table, const char *const (&own)[3],
                   run_settings &settings, const toml::node *&cells) {
    // Null afterwards tells the caller that this table has no data_cells, which is different from
    // having an empty one.
    cells = nullptr;
    for (const auto &[key, node] : table) {
        const std::string name(key.str());
        if (const setting_name *s = setting_by_key(name)) {
            if (!read_setting(file, *s, node, settings)) {
                return false;
            }
        } else if (name == "data_cells") {
            // Only remembered here: the cells go over the data file's bytes, and that file is not
            // loaded until all settings are read.
            cells = &node;
        } else if (!is_one_of(name, own)) {
            return file.fail(key.source(),
                             "unknown key '" + name + "' (known: " + known_keys(own) + ")");
        }
    }
    return true;
}

// Beside the test file, as its author sees it.
std::string beside(const std::string &test_file, const std::string &name) {
    // With a test file in the folder tests, the name d.txt becomes d.txt inside tests, whatever
    // the working folder is; an absolute name stays as it is.
    const std::filesystem::path named = path_of(name);
    if (named.is_absolute()) {
        return name;
    }
    return (path_of(test_file).parent_path() / named).u8string();
}

// Fills one case, checking the settings before any data is loaded. The set of names is shared by
// all cases of the file, which is how a duplicate is found. After a false return the case is only
// partly filled and must not be used.
bool read_case(file_reader &file, const toml::table &table, const run_settings &defaults,
               const toml::node *file_cells, std::set<std::string> &names, test_case &c) {
    c.settings = defaults;
    const toml::node *cells = nullptr;
    if (!read_settings(file, table, case_keys, c.settings, cells)) {
        return false;
    }
    const toml::node *name = table.get("name");
    if (name == nullptr) {
        return file.fail(table.source(),
                         "a case without a name (each [[case]] needs name = \"...\")");
    }
    if (!name->is_string() || name->as_string()->get().empty()) {
        return file.fail(name->source(), "name takes a text that is not empty");
    }
    c.name = name->as_string()->get();
    if (!names.insert(c.name).second) {
        return file.fail(name->source(), "a second case named '" + c.name + "'");
    }
    if (const toml::node *points = table.get("points")) {
        const std::optional<double> value = points->value<double>();
        // An integer is accepted as well as a float. TOML can also write inf and nan, which
        // isfinite refuses; 0 is allowed, and a case without the key keeps the default of 1.
        if (!points->is_number() || !value || !std::isfinite(*value) || *value < 0) {
            return file.fail(points->source(), "points takes a number from 0 up");
        }
        c.points = *value;
    }
    // Expectations inherited from the file or the caller's defaults count, so a case needs its own
    // only when neither gives any.
    if (c.settings.expectations.empty()) {
        return file.fail(table.source(), "case '" + c.name +
                                             "' expects nothing: give expect = "
                                             "{ NAME = VALUE, ... }");
    }
    // Only a name from this very table is joined to the test file's folder. An inherited one was
    // settled by load_assignment, and joining a relative one again would give tests/tests/d.txt.
    if (table.contains("data")) {
        c.settings.data_file = beside(file.path, c.settings.data_file);
    }
    if (!c.settings.data_file.empty()) {
        std::string why;
        const std::optional<data_image> data = load_data(c.settings.data_file, why);
        if (!data) {
            // An inherited data file has no key in this table, so its failure is reported at the
            // line of the case.
            const toml::node *data_key = table.get("data");
            return file.fail(data_key != nullptr ? data_key->source() : table.source(), why);
        }
        c.data = *data;
    }
    // The case's table replaces the file's as a whole, without merging: if the file sets $10 and
    // the case only $11, cell $10 keeps the byte it has from the data file.
    const toml::node *in_force = cells != nullptr ? cells : file_cells;
    return in_force == nullptr || read_cells(file, *in_force, c.data);
}

std::optional<std::string> test_file_text(const std::string &path) {
    std::error_code error;
    // Tested before the open, so that a FIFO or a device is never opened and waited on.
    if (!std::filesystem::is_regular_file(path_of(path), error)) {
        return std::nullopt;
    }
    std::ifstream in(path_of(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file passes: inserting nothing marks text as failed but not in. It then parses to
    // an empty table and is refused for having no cases.
    if (!in || text.str().size() > largest_test_file) {
        return std::nullopt;
    }
    return text.str();
}

} // namespace

std::optional<assignment> load_assignment(const std::string &path, const run_settings &defaults,
                                          std::string &error) {
    const std::optional<std::string> text = test_file_text(path);
    if (!text) {
        error = "cannot read the test file '" + path + "' (a regular file of at most 1 MiB)";
        return std::nullopt;
    }
    toml::parse_result parsed = toml::parse(*text, path);
    if (!parsed) {
        error = path + ":" + std::to_string(parsed.error().source().begin.line) + ": " +
                std::string(parsed.error().description());
        return std::nullopt;
    }
    // The table, file_cells and the case nodes all belong to parsed, which has to live until the
    // last case is built; the cases keep copies.
    const toml::table &root = parsed.table();
    file_reader file{path, ""};
    assignment out;
    run_settings file_settings = defaults;
    const toml::node *file_cells = nullptr;
    // A data file named in the test file is found beside it; one from the command line is not.
    const bool names_data = root.contains("data");
    if (!read_settings(file, root, file_keys, file_settings, file_cells)) {
        error = file.error;
        return std::nullopt;
    }
    if (names_data) {
        file_settings.data_file = beside(path, file_settings.data_file);
    }
    // Checked here too: cases that set their own would never read them.
    if (data_image scratch{}; file_cells != nullptr && !read_cells(file, *file_cells, scratch)) {
        error = file.error;
        return std::nullopt;
    }
    if (const toml::node *title = root.get("title")) {
        if (!title->is_string()) {
            error =
                path + ":" + std::to_string(title->source().begin.line) + ": title takes a text";
            return std::nullopt;
        }
        out.title = title->as_string()->get();
    }
    const toml::node *cases = root.get("case");
    const toml::array *list = cases != nullptr ? cases->as_array() : nullptr;
    if (list == nullptr || list->empty() || !list->is_array_of_tables()) {
        error = path + ":" + std::to_string(cases != nullptr ? cases->source().begin.line : 1) +
                ": no cases: each one is a [[case]] table";
        return std::nullopt;
    }
    std::set<std::string> names;
    for (const toml::node &node : *list) {
        test_case c;
        const toml::table &table = *node.as_table();
        // One wrong case discards those already read, so the caller gets either the full list or
        // nothing.
        if (!read_case(file, table, file_settings, file_cells, names, c)) {
            error = file.error;
            return std::nullopt;
        }
        out.cases.push_back(std::move(c));
    }
    return out;
}
