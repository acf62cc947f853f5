/*
 * Turns the control signals of a state record into a register-transfer sentence, with a clause for
 * each destination that the signals change. The clauses come in a fixed order and each ends in a
 * semicolon. Small helpers name the source, and answer "?" when the signals do not settle on one.
 * Nothing is kept between calls.
 */
#include "present/micro_operation.h"

namespace {

// The unit that drives the bus, "?" when none or more than one does.
std::string busSource(const StateRecord &r) {
    const char *unit = "?";
    int drivers = 0;
    // With IOmdr and Wmdr both active MDR is being loaded from data memory, so it counts as a
    // driver only while Wmdr is clear.
    const struct {
        bool drives;
        const char *name;
    } candidates[] = {
        {control_signal::Rpc.in(r), "PC"},
        {control_signal::Rsp.in(r), "SP"},
        {control_signal::Rac.in(r), "AC"},
        {control_signal::IOmdr.in(r) && !control_signal::Wmdr.in(r), "MDR"},
    };
    for (const auto &c : candidates) {
        if (c.drives) {
            unit = c.name;
            ++drivers;
        }
    }
    return drivers == 1 ? unit : "?";
}

std::string memoryWriteSource(const StateRecord &r) {
    return !control_signal::IOmdr.in(r) && !control_signal::Wmdr.in(r) &&
                   !control_signal::Rmem.in(r)
               ? "MDR"
               : "?";
}

std::string stackOperand(const StateRecord &r) {
    const bool up = control_signal::Isp.in(r), down = control_signal::Dsp.in(r),
               clear = control_signal::Csp.in(r);
    // Each active signal adds 1, so a sum above 1 is a conflict. The closing "0" relies on the
    // caller asking only when one of the three is active.
    if (up + down + clear > 1) {
        return "?";
    }
    return up ? "SP+1" : down ? "SP-1" : "0";
}

std::string programCounterOperand(const StateRecord &r) {
    const bool count = control_signal::Ipc.in(r), load = control_signal::Wpc.in(r);
    if (count && load) {
        return "?";
    }
    // The caller asks only when Ipc or Wpc is active, so without the count this is a load from the
    // bus.
    return count ? "PC+1" : busSource(r);
}

} // namespace

std::string decodeMicroOperation(const StateRecord &r) {
    std::string sentence;
    if (control_signal::Wreg.in(r)) {
        sentence += "REG[IR10-8]<-" + busSource(r) + ";";
    }
    if (control_signal::Ws.in(r)) {
        sentence += "SR<-Sout;";
    }
    if (control_signal::Wac.in(r)) {
        sentence += "AC<-RESULT;";
    }
    if (control_signal::Wir.in(r)) {
        sentence += "IR<-CODE_MEM[PC];";
    }
    if (control_signal::Wmar.in(r)) {
        sentence += "MAR<-" + busSource(r) + ";";
    }
    if (control_signal::Wmem.in(r)) {
        sentence += "DATA_MEM[MAR]<-" + memoryWriteSource(r) + ";";
    }
    if (control_signal::Wmdr.in(r)) {
        sentence += "MDR<-" +
                    (control_signal::IOmdr.in(r) ? std::string("DATA_MEM[MAR]") : busSource(r)) +
                    ";";
    }
    if (control_signal::Isp.in(r) || control_signal::Dsp.in(r) || control_signal::Csp.in(r)) {
        sentence += "SP<-" + stackOperand(r) + ";";
    }
    if (control_signal::Ipc.in(r) || control_signal::Wpc.in(r)) {
        sentence += "PC<-" + programCounterOperand(r) + ";";
    }
    return sentence;
}

// The sentence depends on these three bytes alone. A change to the text or the conditions of a
// clause can move the maximum, so this record and longestMicroOperation must then be worked out
// again.
StateRecord longestSentenceRecord() {
    StateRecord record{};
    record[record_byte::SIGNALS_1] = 0xF9;
    record[record_byte::SIGNALS_2] = 0x52;
    record[record_byte::SIGNALS_3] = 0xC0;
    return record;
}
