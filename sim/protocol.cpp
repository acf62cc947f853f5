#include "protocol.h"

#include <algorithm>

namespace {

constexpr std::uint8_t accepted = 0xF8;

struct command_entry {
    std::uint8_t byte;
    const char *name;
};

const command_entry command_names[] = {
    {1, "read state"},    {2, "write data memory"}, {3, "write program memory"}, {4, "finish load"},
    {8, "start"},         {16, "step cycle"},       {17, "step instruction"},    {32, "stop clock"},
    {64, "enable clock"}, {128, "check board"},
};

} // namespace

const char *command_name(std::uint8_t byte) {
    for (const command_entry &c : command_names) {
        if (c.byte == byte) {
            return c.name;
        }
    }
    return "unknown";
}

std::optional<std::uint8_t> board_protocol::receive(std::uint8_t byte,
                                                    std::vector<std::uint8_t> &reply) {
    if (receivingBlock()) {
        blockByte(byte, reply);
        return std::nullopt;
    }
    command(byte, reply);
    return byte;
}

void board_protocol::dropBlock() {
    blockExpected = 0;
    block.clear();
}

void board_protocol::blockByte(std::uint8_t byte, std::vector<std::uint8_t> &reply) {
    block.push_back(byte);
    if (block.size() < blockExpected) {
        return;
    }
    // Memory changes only once the whole block is in.
    if (blockCommand == 2) {
        std::copy(block.begin(), block.end(), cpu.data.begin());
        reply.push_back(0xFC);
    } else {
        std::copy(block.begin(), block.end(), cpu.code.begin());
        reply.push_back(0xFE);
    }
    dropBlock();
}

void board_protocol::command(std::uint8_t byte, std::vector<std::uint8_t> &reply) {
    switch (byte) {
    case 128:
        reply.push_back(0xFF);
        return;
    case 1: {
        reply.push_back(accepted);
        const auto payload = state_payload(cpu);
        reply.insert(reply.end(), payload.begin(), payload.end());
        reply.push_back(0xE0);
        return;
    }
    case 2:
    case 3:
        reply.push_back(accepted);
        blockCommand = byte;
        blockExpected = byte == 2 ? data_memory_size : code_memory_bytes;
        block.clear();
        block.reserve(blockExpected);
        return;
    case 4:
        reset(cpu);
        break;
    case 8:
        start(cpu);
        break;
    case 16:
        clockOn = false;
        clock_cycle(cpu);
        break;
    case 17:
        clockOn = false;
        step_instruction(cpu);
        break;
    case 32:
        clockOn = false;
        break;
    case 64:
        clockOn = true;
        break;
    default:
        return; // not a command of the protocol: ignored, no reply
    }
    reply.push_back(accepted);
}
