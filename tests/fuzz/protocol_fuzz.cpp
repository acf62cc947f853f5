// Arbitrary byte streams from the debugger's side into the board's protocol: never a crash or a
// hang, and the program memory changes only when a whole program block has arrived. Every 97th
// byte position also counts as two seconds of silence.
#include "sim/protocol.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    processor cpu;
    board_protocol board(cpu);
    std::vector<std::uint8_t> reply;
    for (std::size_t i = 0; i < size; ++i) {
        if (i % 97 == 96) {
            board.dropBlock();
        }
        const auto codeBefore = cpu.code;
        reply.clear();
        board.receive(data[i], reply);
        if (cpu.code != codeBefore && (reply.empty() || reply.back() != 0xFE)) {
            std::abort();
        }
        // Ten cycles a byte at most: the free clock is the front end's business.
        if (board.clockRunning()) {
            for (int cycle = 0; cycle < 10; ++cycle) {
                clock_cycle(cpu);
            }
        }
    }
    return 0;
}
