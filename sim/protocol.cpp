/*
 * Turns the bytes from the line into changes of the processor or the clock flag and into answers.
 * A byte is a command unless an earlier write command is still waiting for the rest of its block;
 * blockExpected tells the two cases apart. The block is gathered aside and copied to memory in one
 * go, after which bytes are read as commands again.
 */
#include "sim/protocol.h"

#include "isa/protocol_bytes.h"

#include <algorithm>

namespace {

using namespace board_bytes;

struct command_entry {
    std::uint8_t byte;
    const char *name;
};

const command_entry command_names[] = {
    {readState, "read state"},
    {writeData, "write data memory"},
    {writeProgram, "write program memory"},
    {finishLoad, "finish load"},
    {activateStart, "start"},
    {stepCycle, "step cycle"},
    {stepInstruction, "step instruction"},
    {stopClock, "stop clock"},
    {enableClock, "enable clock"},
    {checkBoard, "check board"},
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
    // Inside a block a byte is data whatever its value, so one equal to a command byte runs
    // nothing and is not returned as a command.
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
    if (blockCommand == writeData) {
        std::copy(block.begin(), block.end(), cpu.data.begin());
        reply.push_back(dataReceived);
    } else {
        std::copy(block.begin(), block.end(), cpu.code.begin());
        reply.push_back(programReceived);
    }
    dropBlock();
}

void board_protocol::command(std::uint8_t byte, std::vector<std::uint8_t> &reply) {
    switch (byte) {
    case checkBoard:
        reply.push_back(present);
        return;
    case readState: {
        reply.push_back(accepted);
        const auto payload = state_payload(cpu);
        reply.insert(reply.end(), payload.begin(), payload.end());
        reply.push_back(stateEnd);
        return;
    }
    case writeData:
    case writeProgram:
        reply.push_back(accepted);
        blockCommand = byte;
        // From here on receivingBlock() is true, so the next byte goes to blockByte(). The command
        // alone fixes the count: no length or address comes over the line, and the copy starts at
        // the first byte of the memory.
        blockExpected = byte == writeData ? data_memory_size : code_memory_bytes;
        block.clear();
        block.reserve(blockExpected);
        return;
    case finishLoad:
        reset(cpu);
        break;
    case activateStart:
        start(cpu);
        break;
    case stepCycle:
        // A step stops the free clock before it runs and leaves it stopped.
        clockOn = false;
        clock_cycle(cpu);
        break;
    case stepInstruction:
        clockOn = false;
        step_instruction(cpu);
        break;
    case stopClock:
        clockOn = false;
        break;
    case enableClock:
        clockOn = true;
        break;
    default:
        return; // not a command of the protocol: ignored, no reply
    }
    reply.push_back(accepted);
}
