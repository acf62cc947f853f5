// Arbitrary sequences of requests through the board link to the built-in board (device "sim"):
// never a crash or a hang, and every request answered, also after an interruption, which only
// cuts requests already waiting. Each input byte picks a request; a load takes its memories from
// the bytes that follow.
#include "board/board_link.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    BoardLink link(BoardLink::builtinDevice);
    link.holdPort(); // one console line, not one per request
    std::vector<std::uint8_t> program(board_bytes::programBytes), memory(board_bytes::dataBytes);
    std::uint8_t state[board_bytes::stateBytes];
    std::size_t at = 0;
    const auto fill = [&](std::vector<std::uint8_t> &bytes) {
        for (std::uint8_t &b : bytes) {
            b = at < size ? data[at++] : 0;
        }
    };
    while (at < size) {
        const std::uint8_t pick = data[at++];
        int result = 0;
        switch (pick % 11) {
        case 0:
            result = link.checkBoard();
            break;
        case 1:
            result = link.activateStart();
            break;
        case 2:
            result = link.finishLoad();
            break;
        case 3:
            result = link.stepCycle();
            break;
        case 4:
            result = link.stepInstruction();
            break;
        case 5:
            result = link.stopClock();
            break;
        case 6:
            // The free clock runs only as far as the time earned: a few edges at most here.
            result = link.enableClock();
            break;
        case 7:
            fill(program);
            result = link.loadMemories(program.data(), pick & 0x80 ? nullptr : memory.data());
            break;
        case 8:
            fill(memory);
            result = link.loadMemories(nullptr, memory.data());
            break;
        case 9:
            result = link.readState(memory.data(), state);
            break;
        default:
            link.interrupt();
            break;
        }
        if (result != 0) {
            std::abort();
        }
    }
    return 0;
}
