#include "kyrrun/output_check.h"

#include "filecheck/file_check.h"

#include <utility>
#include <vector>

namespace {

using named = std::pair<std::string, std::string>; // what it is, for the message; its name

std::vector<named> inputs_of(const run_options &options) {
    std::vector<named> inputs;
    for (const std::string &program : options.programs) {
        inputs.push_back({"the program '" + program + "'", program});
    }
    if (!options.data_file.empty()) {
        inputs.push_back({"the data file '" + options.data_file + "'", options.data_file});
    }
    return inputs;
}

const char *const stream_names[] = {"standard input", "standard output", "standard error"};

} // namespace

std::string output_clash(const run_options &options) {
    const std::vector<named> inputs = inputs_of(options);
    std::vector<named> outputs;
    for (const output_file &output : output_files(options)) {
        if (!output.name->empty() && *output.name != "-") {
            outputs.push_back(
                {std::string(output.option) + " '" + *output.name + "'", *output.name});
        }
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (const named &input : inputs) {
            if (same_file(outputs[i].second, input.second)) {
                return outputs[i].first + " is " + input.first;
            }
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (same_file(outputs[i].second, outputs[j].second)) {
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
