// Arbitrary command lines and run results through kyrrun's options and reports: never a crash,
// every exit code one of the documented ones, and JSON strings always valid UTF-8. The input is
// the arguments, separated by zero bytes, then the bytes of a result after an empty argument.
#include "kyrrun/json_text.h"
#include "kyrrun/report.h"
#include "kyrrun/run_options.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Valid UTF-8 passes json_string unchanged, and dropping ASCII bytes keeps it valid.
void check_utf8(const std::string &json) {
    std::string other;
    std::copy_if(json.begin(), json.end(), std::back_inserter(other),
                 [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (json_string(other) != "\"" + other + "\"") {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> arguments = {"kyrrun"};
    std::size_t at = 0;
    for (std::size_t end; (end = input.find('\0', at)) != std::string::npos && end > at;
         at = end + 1) {
        arguments.push_back(input.substr(at, end - at));
    }
    const std::string result_bytes = at < input.size() ? input.substr(at + 1) : "";
    std::vector<const char *> argv;
    for (const std::string &a : arguments) {
        argv.push_back(a.c_str());
    }
    std::string error;
    const std::optional<run_options> options =
        parse_run_options(static_cast<int>(argv.size()), argv.data(), error);
    if (!options) {
        if (error.empty()) { // every refusal says why
            std::abort();
        }
        return 0;
    }
    run_result result;
    result.status = static_cast<run_status>(
        result_bytes.empty() ? 0 : static_cast<unsigned char>(result_bytes[0]) % 3);
    result.error_code = result.status == run_status::error ? 3 : 0;
    result.message = result_bytes;
    for (std::size_t i = 0; i < result_bytes.size(); ++i) {
        (i % 2 ? result.data[i % data_memory_size] : result.record[i % state_record_size]) =
            static_cast<std::uint8_t>(result_bytes[i]);
    }
    const std::vector<checked_expectation> checks = check(result, options->expectations);
    const int code = exit_code(result, checks);
    if (code < 0 || code > 3) {
        std::abort();
    }
    for (const std::string &program : options->programs) {
        text_report(program, result, checks);
        const std::string json = json_report(program, result, checks);
        check_utf8(json);
        if (json.back() != '\n' || std::count(json.begin(), json.end(), '\n') != 1) {
            std::abort();
        }
    }
    return 0;
}
