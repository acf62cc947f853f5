/*
 * Drives the logic behind the debugger's screens with plain values, so no board or window is
 * involved. Most tests walk a table of inputs and expected results and stream the failing row's
 * input into the message. The micro-operation tests build a state record from three signal bytes
 * and compare the decoded sentence. The start-up tests share the process environment, so those
 * that set the port variable clear it again before they end. The line-following tests compare two
 * versions of a text and expect, for the old lines, their new index or -1.
 */
#include "debugger/app/line_follow.h"
#include "debugger/app/start_up.h"
#include "present/byte_text.h"
#include "present/micro_operation.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Only the low byte of the 16-bit value is shown, so negative numbers appear in two's complement:
// -85 is 0xFFAB and gives "AB", while -256 is 0xFF00 and gives "00".
TEST(ByteText, FormatHexByte) {
    const struct {
        int value;
        const char *text;
    } cases[] = {{0, "00"},    {10, "0A"},  {-1, "FF"}, {255, "FF"},
                 {-256, "00"}, {171, "AB"}, {-85, "AB"}};
    for (const auto &c : cases) {
        EXPECT_EQ(formatHexByte(static_cast<std::int16_t>(c.value)), c.text) << c.value;
    }
}

// The first character is the high digit and the second the low one, and anything past them is
// ignored. A missing or unaccepted character counts as zero in its own place: "A" gives 10 * 16 =
// 160, "G7" gives 7. Lower case is not accepted, so "0a" gives 0.
TEST(ByteText, ParseHexByte) {
    const struct {
        const char *text;
        unsigned value;
    } cases[] = {{"FF", 255}, {"0a", 0}, {"A", 160}, {"", 0}, {"1F", 31}, {"G7", 7}, {"ABC", 171}};
    for (const auto &c : cases) {
        EXPECT_EQ(parseHexByte(c.text), c.value) << c.text;
    }
}

// Value-initialisation leaves the rest of the record zero, so a decoded sentence can depend only
// on these three bytes.
StateRecord signals(unsigned b20, unsigned b21, unsigned b22) {
    StateRecord r{};
    r[record_byte::SIGNALS_1] = static_cast<std::uint8_t>(b20);
    r[record_byte::SIGNALS_2] = static_cast<std::uint8_t>(b21);
    r[record_byte::SIGNALS_3] = static_cast<std::uint8_t>(b22);
    return r;
}

// A register that is written without a single recognised source shows "?": 0x40 alone gives
// "MAR<-?;", and adding 0x04 turns it into "MAR<-PC;". Contradictory bits end the same way, as
// 0x06 with 0x40 in the third byte does for PC. When several transfers happen together their order
// in the sentence is fixed, which the last row pins down.
TEST(MicroOperation, EdgeCaseTable) {
    const struct {
        unsigned b20, b21, b22;
        const char *sentence;
    } cases[] = {
        {0x00, 0x00, 0x00, ""},
        {0x09, 0x00, 0x00, "IR<-CODE_MEM[PC];PC<-PC+1;"},
        {0x44, 0x00, 0x00, "MAR<-PC;"},
        {0x30, 0x01, 0x00, "MDR<-DATA_MEM[MAR];"},
        {0x00, 0x02, 0x00, "DATA_MEM[MAR]<-MDR;"},
        {0x00, 0x03, 0x00, "DATA_MEM[MAR]<-?;"},
        {0xA0, 0x00, 0x00, "REG[IR10-8]<-MDR;"},
        {0x00, 0x40, 0x80, "SR<-Sout;AC<-RESULT;"},
        {0x00, 0x24, 0x00, "SP<-SP+1;"},
        {0x00, 0x08, 0x00, "SP<-0;"},
        {0x00, 0x38, 0x00, "SP<-?;"},
        {0x02, 0x00, 0x40, "PC<-AC;"},
        {0x06, 0x00, 0x40, "PC<-?;"},
        {0x0A, 0x00, 0x00, "PC<-?;"},
        {0x40, 0x00, 0x00, "MAR<-?;"},
        {0x00, 0x10, 0x00, "SP<-SP-1;"},
        {0x10, 0x00, 0x00, "MDR<-?;"},
        {0x14, 0x00, 0x00, "MDR<-PC;"},
        {0x80, 0x04, 0x00, "REG[IR10-8]<-SP;"},
        {0x02, 0x02, 0x40, "DATA_MEM[MAR]<-MDR;PC<-AC;"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(decodeMicroOperation(signals(c.b20, c.b21, c.b22)), c.sentence)
            << std::hex << c.b20 << " " << c.b21 << " " << c.b22;
    }
}

// The literal is 115 characters long and must equal the declared maximum. The sweep then tries all
// 65536 pairs of the first two bytes, with the top two bits of the third set, to show that none of
// them gives a longer sentence. A change to the wording of a transfer can therefore require a new
// maximum.
TEST(MicroOperation, LongestSentenceFitsWhole) {
    const std::string sentence = decodeMicroOperation(longestSentenceRecord());
    EXPECT_EQ(sentence.size(), longestMicroOperation);
    EXPECT_EQ(sentence, "REG[IR10-8]<-AC;SR<-Sout;AC<-RESULT;IR<-CODE_MEM[PC];MAR<-AC;"
                        "DATA_MEM[MAR]<-?;MDR<-DATA_MEM[MAR];SP<-SP-1;PC<-PC+1;");
    std::size_t longest = 0;
    for (unsigned b20 = 0; b20 < 256; ++b20) {
        for (unsigned b21 = 0; b21 < 256; ++b21) {
            longest = std::max(longest, decodeMicroOperation(signals(b20, b21, 0xC0)).size());
        }
    }
    EXPECT_EQ(longest, longestMicroOperation);
}

// The steps of 7 and 3 sample the first two bytes to keep the run short, while the low six bits of
// the third byte are tried in full.
TEST(MicroOperation, OperationBitsAndUnusedBitsNeverChangeTheSentence) {
    for (unsigned b20 = 0; b20 < 256; b20 += 7) {
        for (unsigned b21 = 0; b21 < 256; b21 += 3) {
            for (unsigned rac_wac : {0x00u, 0x40u, 0x80u, 0xC0u}) {
                // The reference has the top bit of the second byte clear and the low six bits of
                // the third clear; the variants below set the former and run through the latter.
                const std::string plain = decodeMicroOperation(signals(b20, b21 & 0x7F, rac_wac));
                for (unsigned extra = 0; extra < 64; ++extra) {
                    const unsigned b22 = rac_wac | (extra & 0x3F);
                    ASSERT_EQ(decodeMicroOperation(signals(b20, b21 | 0x80, b22)), plain);
                }
            }
        }
    }
}

// The near misses rule out a comparison by prefix in either direction ("-debu", "-debugx") and one
// that ignores case. Further arguments do no harm, but the switch counts only directly after the
// program name.
TEST(StartUp, OnlyAnExactFirstArgumentSwitchesDebugOn) {
    const struct {
        std::vector<const char *> argv;
        bool debug;
    } cases[] = {
        {{"DebugKYR"}, false},
        {{"DebugKYR", "-debug"}, true},
        {{"DebugKYR", "-debug", "x"}, true},
        {{"DebugKYR", "-DEBUG"}, false},
        {{"DebugKYR", "--debug"}, false},
        {{"DebugKYR", "-debugx"}, false},
        {{"DebugKYR", "-debu"}, false},
        {{"DebugKYR", "x", "-debug"}, false},
    };
    for (const auto &c : cases) {
        // The vector carries no terminating null pointer, so the argument count is the only bound
        // the callee has.
        EXPECT_EQ(debugSwitch(static_cast<int>(c.argv.size()), c.argv.data()), c.debug)
            << c.argv.size() << " " << c.argv.back();
    }
}

// An empty variable counts the same as an unset one. The first line removes a value inherited from
// the shell, which would otherwise decide the result.
TEST(StartUp, PortFromTheEnvironmentOrTheDefault) {
    unsetenv("KYR_PORT");
    EXPECT_EQ(defaultPortName(), "/dev/ttyS0");
    setenv("KYR_PORT", "", 1);
    EXPECT_EQ(defaultPortName(), "/dev/ttyS0");
    setenv("KYR_PORT", "/tmp/kyr", 1);
    EXPECT_EQ(defaultPortName(), "/tmp/kyr");
    unsetenv("KYR_PORT");
}

// The desktop menu starts "DebugKYR --default-port=sim FILE": the built-in board, unless the
// session's KYR_PORT names a device.
TEST(StartUp, DefaultPortOptionGivesWayToTheEnvironment) {
    const struct {
        const char *environment; // nullptr: unset
        std::vector<const char *> argv;
        const char *port;
    } cases[] = {
        {nullptr, {"DebugKYR", "--default-port=sim", "a.asm"}, "sim"},
        {nullptr, {"DebugKYR", "-debug", "--default-port=sim"}, "sim"},
        {"", {"DebugKYR", "--default-port=/dev/ttyUSB0"}, "/dev/ttyUSB0"},
        {"/dev/ttyACM0", {"DebugKYR", "--default-port=sim"}, "/dev/ttyACM0"},
        {nullptr, {"DebugKYR", "--default-port="}, "/dev/ttyS0"},
        {nullptr, {"DebugKYR", "--default-port", "sim"}, "/dev/ttyS0"},
        {nullptr, {"DebugKYR", "-debug"}, "/dev/ttyS0"},
    };
    for (const auto &c : cases) {
        if (c.environment != nullptr) {
            setenv("KYR_PORT", c.environment, 1);
        } else {
            // Removes what an earlier row set; otherwise the row after "/dev/ttyACM0" would get
            // that device instead of "/dev/ttyS0".
            unsetenv("KYR_PORT");
        }
        EXPECT_EQ(defaultPortName(static_cast<int>(c.argv.size()), c.argv.data()), c.port)
            << c.argv.back();
    }
    unsetenv("KYR_PORT");
}

// "DebugKYR FILE", as dragging a file onto the program or "Open with" starts it.
TEST(StartUp, TheFileToOpenIsTheLastPlainArgument) {
    const struct {
        std::vector<const char *> argv;
        int file; // -1: none
    } cases[] = {
        {{"DebugKYR"}, -1},
        {{"DebugKYR", "contador.asm"}, 1},
        {{"DebugKYR", "-debug"}, -1},
        {{"DebugKYR", "-debug", "prog.bin"}, 2},
        {{"DebugKYR", "--default-port=sim", "a b.asm"}, 2},
        {{"DebugKYR", "a.asm", "--default-port=sim"}, 1},
        {{"DebugKYR", "x.asm", "-debug"}, 2},
        {{"DebugKYR", ""}, -1},
    };
    for (const auto &c : cases) {
        const std::optional<int> file =
            fileArgument(static_cast<int>(c.argv.size()), c.argv.data());
        // Index 0 is the program itself and a real index is never negative, so -1 can stand for no
        // file.
        EXPECT_EQ(file.value_or(-1), c.file) << c.argv.back();
    }
}

// A breakpoint's line after another editor changed the source: lines added or removed before it,
// the line itself changed or gone, lines that repeat.
TEST(LineFollow, EachLineFindsItsPlaceInTheNewText) {
    using Lines = std::vector<std::string>;
    const struct {
        const char *name;
        Lines before, after;
        std::vector<int> to;
    } cases[] = {
        {"unchanged", {"a", "b", "c"}, {"a", "b", "c"}, {0, 1, 2}},
        {"two lines added above", {"a", "b", "c"}, {"x", "y", "a", "b", "c"}, {2, 3, 4}},
        {"a line removed above", {"a", "b", "c"}, {"b", "c"}, {-1, 0, 1}},
        {"the line itself changed", {"a", "b", "c"}, {"a", "B", "c"}, {0, -1, 2}},
        {"added in the middle", {"a", "b", "c", "d"}, {"a", "b", "new", "c", "d"}, {0, 1, 3, 4}},
        {"repeated lines keep order",
         {"NOP", "NOP", "STOP"},
         {"LDI", "NOP", "NOP", "STOP"},
         {1, 2, 3}},
        {"swapped: one of them keeps its line", {"a", "x", "b"}, {"b", "a"}, {-1, -1, 0}},
        {"all gone", {"a", "b"}, {}, {-1, -1}},
        {"from nothing", {}, {"a"}, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(followLines(c.before, c.after), c.to) << c.name;
    }
}

// A change too large to compare line by line keeps the line numbers that still exist.
TEST(LineFollow, AHugeChangeKeepsLineNumbers) {
    std::vector<std::string> before(3000), after(2500);
    for (std::size_t i = 0; i < before.size(); ++i) {
        before[i] = "old " + std::to_string(i);
    }
    for (std::size_t i = 0; i < after.size(); ++i) {
        after[i] = "new " + std::to_string(i);
    }
    const std::vector<int> to = followLines(before, after);
    EXPECT_EQ(to[0], 0);
    EXPECT_EQ(to[2499], 2499);
    EXPECT_EQ(to[2500], -1);
}

} // namespace
