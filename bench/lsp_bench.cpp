// kyrlsp as an editor sees it: from a change of a 256-instruction source to its diagnostics,
// over the pipes, for 200 changes that alternate a clean source and one with three faults.
// Prints the median and the slowest (goal: at most 20 ms each).
#include "tests/lsp/lsp_client.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string program(bool faulty) {
    std::string text = ".EQU LIMITE = 200\ninicio: LDI R1, LIMITE\n";
    for (int i = 1; i < 254; ++i) {
        text += "bucle" + std::to_string(i) + ": ADDI R" + std::to_string(i % 8) + ", $" +
                (i % 2 ? "2A" : "05") + " ; paso " + std::to_string(i) + "\n";
    }
    text += faulty ? "JMP nada\nLDI R1, 300 %\n" : "JMP inicio\nSTOP\n";
    return text;
}

} // namespace

int main() {
    lsp_client client({KYRLSP_PATH});
    client.start();
    const std::string uri = "file:///tmp/bench.asm";
    client.notify(
        "textDocument/didOpen",
        {{"textDocument",
          {{"uri", uri}, {"languageId", "kyr"}, {"version", 1}, {"text", program(false)}}}});
    client.receive();
    std::vector<double> times;
    for (int version = 2; version < 202; ++version) {
        const auto start = std::chrono::steady_clock::now();
        client.notify(
            "textDocument/didChange",
            {{"textDocument", {{"uri", uri}, {"version", version}}},
             {"contentChanges", nlohmann::json::array({{{"text", program(version % 2)}}})}});
        const nlohmann::json published = client.receive();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        const std::size_t expected = version % 2 ? 3 : 0;
        if (published["params"]["diagnostics"].size() != expected) {
            std::fprintf(stderr, "lsp_bench: wrong diagnostics: %s\n", published.dump().c_str());
            return 1;
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("kyrlsp, change to diagnostics, 256 instructions: median %.2f ms, slowest %.2f ms "
                "(goal: at most 20 ms)\n",
                times[times.size() / 2], times.back());
    client.request("shutdown", nullptr);
    client.notify("exit", nullptr);
    return client.wait() == 0 ? 0 : 1;
}
