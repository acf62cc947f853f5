/*
 * Builds the JSON line for one traced step from the two states around it.
 */
#include "kyrrun/trace.h"

#include "dis/decode.h"
#include "kyrrun/json_text.h"
#include "present/state_changes.h"

std::string trace_line(const traced_step &step, const std::string *program) {
    const std::uint16_t ir = instructionRegister(step.record_after); // what FETCH loaded
    std::string out = "{";
    if (program != nullptr) {
        out += "\"program\":" + json_string(*program) + ",";
    }
    // The PC comes from the state before the step, because by the state after it the instruction
    // has moved it on. The word is split high byte first for the disassembler: 0x1234 goes in as
    // 0x12, 0x34.
    out += "\"n\":" + std::to_string(step.n) +
           ",\"pc\":" + std::to_string(step.record_before[record_byte::PC]) +
           ",\"ir\":" + std::to_string(ir) + ",\"text\":" +
           json_string(disassemble_word(static_cast<std::uint8_t>(ir >> 8),
                                        static_cast<std::uint8_t>(ir & 0xFF))) +
           ",\"cycles\":" + std::to_string(step.cycles) + ",\"changed\":{";
    bool first = true;
    for (const StateChange &change :
         stateChanges(step.record_before, step.data_before, step.record_after, step.data_after)) {
        // A step that changes nothing leaves an empty object.
        out += (first ? "" : ",") + json_string(change.name) + ":[" +
               std::to_string(change.before) + "," + std::to_string(change.after) + "]";
        first = false;
    }
    return out + "}}\n";
}
