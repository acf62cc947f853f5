// run_process for the suites compiled to WebAssembly: node starts the program (a tool compiled
// to WebAssembly is started by node in turn) and hands back what it wrote and its exit code.
#include "tests/support/run_process.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, node_spawn, (const char *args, int argsLength, const char *input, int inputLength), {
    const argv = new TextDecoder().decode(HEAPU8.subarray(args, args + argsLength)).split(String.fromCharCode(0));
    let program = argv.shift();
    if (program.endsWith('.js')) {
        argv.unshift('--no-experimental-fetch', program);
        program = process.execPath;
    }
    const run = require('child_process').spawnSync(program, argv, {
        input: Buffer.from(HEAPU8.subarray(input, input + inputLength)),
        maxBuffer: 1 << 30
    });
    Module.spawned = [run.stdout || Buffer.alloc(0), run.stderr || Buffer.alloc(0)];
    return run.status === null ? -1 : run.status;
});
EM_JS(int, node_spawned_size, (int stream), { return Module.spawned[stream].length; });
EM_JS(void, node_spawned_copy, (int stream, char *to), { HEAPU8.set(Module.spawned[stream], to); });
// clang-format on

process_result run_process(const std::vector<std::string> &argv, const std::string &input) {
    std::string args;
    for (const std::string &arg : argv) {
        args += arg;
        args += '\0';
    }
    args.pop_back();
    process_result result;
    result.exit_code = node_spawn(args.data(), static_cast<int>(args.size()), input.data(),
                                  static_cast<int>(input.size()));
    for (std::string *text : {&result.out, &result.err}) {
        const int stream = text == &result.out ? 0 : 1;
        text->resize(static_cast<std::size_t>(node_spawned_size(stream)));
        node_spawned_copy(stream, text->data());
    }
    return result;
}
