/*
 * Compares the files a run would write with the files it reads, with one another and with whatever
 * standard output and standard error are attached to, and returns one line for the first collision
 * met. Inputs and outputs are both reduced to pairs of message text and name, so every comparison
 * uses the second member and every message the first. The answer rests on the file system as it
 * stands during the call.
 */
#include "kyrrun/output_check.h"

#include "filecheck/file_check.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using named = std::pair<std::string, std::string>; // what it is, for the message; its name

// An empty name is skipped. Duplicates are found by exact spelling: "a.asm" and "./a.asm" both
// stay in the list, and the first description given to a name is the one kept.
void add_input(std::vector<named> &inputs, const std::string &what, const std::string &name) {
    const bool known = std::any_of(inputs.begin(), inputs.end(),
                                   [&name](const named &input) { return input.second == name; });
    if (!name.empty() && !known) {
        inputs.push_back({what + " '" + name + "'", name});
    }
}

std::vector<named> inputs_of(const run_options &options, const assignment *tests) {
    std::vector<named> inputs;
    for (const std::string &program : options.programs) {
        add_input(inputs, "the program", program);
    }
    add_input(inputs, "the data file", options.data_file);
    add_input(inputs, "the test file", options.tests);
    if (tests != nullptr) {
        for (const test_case &c : tests->cases) {
            add_input(inputs, "the data file", c.settings.data_file);
        }
    }
    return inputs;
}

// A name that is no file yet is the file it will be.
std::filesystem::path absent_as_written(const std::string &name) {
    std::error_code error;
    const std::filesystem::path path = path_of(name);
    if (path.empty() || std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        return {};
    }
    // The path is made absolute first because the name need not exist yet; "out.csv" and
    // "./out.csv" then come out equal.
    const std::filesystem::path full =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? std::filesystem::path() : full;
}

// Two outputs are one file when they are now, or when both are still to be made under one name.
bool one_output(const std::string &a, const std::string &b) {
    if (same_file(a, b)) {
        return true;
    }
    const std::filesystem::path first = absent_as_written(a);
    // The emptiness test keeps two names that both give no path from being taken for one file.
    return !first.empty() && first == absent_as_written(b);
}

const char *const stream_names[] = {"standard input", "standard output", "standard error"};

} // namespace

std::string output_clash(const run_options &options, const assignment *tests) {
    const std::vector<named> inputs = inputs_of(options, tests);
    std::vector<named> outputs;
    for (const output_file &output : output_files(options)) {
        outputs.push_back({std::string(output.option) + " '" + *output.name + "'", *output.name});
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (const named &input : inputs) {
            if (same_file(outputs[i].second, input.second)) {
                return outputs[i].first + " is " + input.first;
            }
        }
        // Looking back at earlier outputs tests each pair once and names the later one first:
        // --trace and --csv on x give "--csv 'x' is also --trace 'x'".
        for (std::size_t j = 0; j < i; ++j) {
            if (one_output(outputs[i].second, outputs[j].second)) {
                return outputs[i].first + " is also " + outputs[j].first;
            }
        }
        for (const int stream : {1, 2}) {
            if (same_as_stream(outputs[i].second, stream)) {
                return outputs[i].first + " is the file of " + stream_names[stream];
            }
        }
    }
    // The reports, the trace and the assembler's messages go to these two.
    for (const int stream : {1, 2}) {
        for (const named &input : inputs) {
            if (same_as_stream(input.second, stream)) {
                return std::string(stream_names[stream]) + " is " + input.first;
            }
        }
    }
    return {};
}
