/*
 * Checks the processor model against known results, both one control word at a time and over whole
 * programs. Test programs are either packed from 16-bit words into code memory or, for the example
 * sources, produced by running the assembler as a child process. A table of single instructions is
 * clocked through run_one, and the other tests use step_instruction to look at reset, nested
 * calls, half-done instructions and the layout of the state payload. The last test takes its
 * inputs and expected end state from comments in the example sources themselves. In every test the
 * processor has to be started before its program will run.
 */
#include "sim/processor.h"
#include "tests/support/run_process.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>

namespace {

// Word i of the list becomes the instruction at program address i and fills two bytes of code,
// high byte first. For example, 0x4102 as the first word gives code[0] = 0x41 and code[1] = 0x02.
// The processor comes back loaded but not started.
processor with_words(std::initializer_list<unsigned> words) {
    processor p;
    unsigned i = 0;
    for (unsigned w : words) {
        p.code[2 * i] = static_cast<std::uint8_t>(w >> 8);
        p.code[2 * i + 1] = static_cast<std::uint8_t>(w);
        ++i;
    }
    return p;
}

// Runs one instruction from FETCH and returns the control word of every cycle it took.
std::vector<control_word> run_one(processor &p) {
    std::vector<control_word> cycles;
    do {
        // The control word is read before the clock edge because the edge moves the processor on
        // to its next step. Recorded afterwards, the list would lack the fetch and end with the
        // next instruction's fetch.
        cycles.push_back(current_micro(p));
        clock_cycle(p);
    } while (p.phase == unit_phase::execute && cycles.size() < 20);
    // The loop body runs at least once, so the fetch is in the list even for an instruction that
    // ends there. The limit of 20 cycles turns a sequence that never leaves execute into a failed
    // comparison instead of a hang.
    return cycles;
}

// One row of the table: a single instruction, the state it starts from, the control words it must
// go through and the state it must leave.
struct instruction_case {
    const char *name;
    unsigned word;
    // Sets registers, flags, memory or inputs on a loaded processor before it is started.
    std::function<void(processor &)> before;
    // Includes the fetch as its first entry, so its length is the instruction's cycle count: five
    // for ST, two for a branch not taken and three for one taken.
    std::vector<control_word> cycles;
    // Checks that name sr compare the whole register, so a flag wrongly left set fails too. In the
    // ADDI row, 0xF8 + 0x0A = 0x102 leaves 0x02 in R6 and C as the only flag.
    std::function<void(const processor &)> after;
};

// For instructions that end with their fetch: STOP, which then waits, and words with no operation
// assigned, which only move pc on by one. It stands above the table because objects in one source
// file are initialised in order of definition, and the table copies it.
const std::vector<control_word> fetch_only = {fetch_word};

// clang-format off
const instruction_case instruction_cases[] = {
    {"ST (R2), R1", 0x0102, [](processor &p) { p.r[1] = 0x5A; p.r[2] = 0x40; },
     {fetch_word, 0x000082, 0x4000C3, 0x100040, 0x000200},
     [](const processor &p) { EXPECT_EQ(p.data[0x40], 0x5A); EXPECT_EQ(p.mar, 0x40); EXPECT_EQ(p.ac, 0x5A); }},
    {"LD R3, (R2)", 0x0B02, [](processor &p) { p.r[2] = 0x40; p.data[0x40] = 0x77; },
     {fetch_word, 0x000082, 0x400040, 0x300100, 0xA00000},
     [](const processor &p) { EXPECT_EQ(p.r[3], 0x77); EXPECT_EQ(p.mdr, 0x77); }},
    {"STS $82, R3 (display)", 0x1382, [](processor &p) { p.r[3] = 0x99; },
     {fetch_word, 0x008082, 0x4000C3, 0x100040, 0x000200},
     [](const processor &p) { EXPECT_EQ(p.data[0x82], 0x99); }},
    {"STS $80, R3 (input: lost)", 0x1380, [](processor &p) { p.r[3] = 0x99; },
     {fetch_word, 0x008082, 0x4000C3, 0x100040, 0x000200},
     [](const processor &p) { EXPECT_EQ(p.data[0x80], 0x00); }},
    {"LDS R4, $80 (switches)", 0x1C80, [](processor &p) { p.switches = 0x33; },
     {fetch_word, 0x008082, 0x400040, 0x300100, 0xA00000},
     [](const processor &p) { EXPECT_EQ(p.r[4], 0x33); }},
    {"LDS R4, $81 (buttons)", 0x1C81, [](processor &p) { p.buttons = 0x05; },
     {fetch_word, 0x008082, 0x400040, 0x300100, 0xA00000},
     [](const processor &p) { EXPECT_EQ(p.r[4], 0x05); }},
    {"CALL $20", 0x2020, [](processor &) {},
     {fetch_word, 0x009082, 0x400400, 0x140000, 0x020240},
     [](const processor &p) { EXPECT_EQ(p.pc, 0x20); EXPECT_EQ(p.sp, 0xFF); EXPECT_EQ(p.data[0xFF], 0x01); }},
    {"RET", 0x2800, [](processor &p) { p.sp = 0xFF; p.data[0xFF] = 0x21; },
     {fetch_word, 0x400400, 0x302100, 0x220000},
     [](const processor &p) { EXPECT_EQ(p.pc, 0x21); EXPECT_EQ(p.sp, 0x00); }},
    {"BREQ taken", 0x3010, [](processor &p) { p.sr = flag::Z; },
     {fetch_word, 0x008082, 0x020040}, [](const processor &p) { EXPECT_EQ(p.pc, 0x10); }},
    {"BREQ not taken", 0x3010, [](processor &p) { p.sr = flag::C | flag::N | flag::V; },
     {fetch_word, 0x008082}, [](const processor &p) { EXPECT_EQ(p.pc, 0x01); }},
    {"BRCS taken", 0x3110, [](processor &p) { p.sr = flag::C; },
     {fetch_word, 0x008082, 0x020040}, [](const processor &p) { EXPECT_EQ(p.pc, 0x10); }},
    {"BRCS not taken", 0x3110, [](processor &p) { p.sr = flag::Z; },
     {fetch_word, 0x008082}, [](const processor &p) { EXPECT_EQ(p.pc, 0x01); }},
    {"BRVS taken", 0x3210, [](processor &p) { p.sr = flag::V; },
     {fetch_word, 0x008082, 0x020040}, [](const processor &p) { EXPECT_EQ(p.pc, 0x10); }},
    {"BRVS not taken", 0x3210, [](processor &p) { p.sr = flag::N; },
     {fetch_word, 0x008082}, [](const processor &p) { EXPECT_EQ(p.pc, 0x01); }},
    {"BRLT taken (N)", 0x3310, [](processor &p) { p.sr = flag::N; },
     {fetch_word, 0x008082, 0x020040}, [](const processor &p) { EXPECT_EQ(p.pc, 0x10); }},
    {"BRLT taken (V)", 0x3310, [](processor &p) { p.sr = flag::V; },
     {fetch_word, 0x008082, 0x020040}, [](const processor &p) { EXPECT_EQ(p.pc, 0x10); }},
    {"BRLT not taken (N and V)", 0x3310, [](processor &p) { p.sr = flag::N | flag::V; },
     {fetch_word, 0x008082}, [](const processor &p) { EXPECT_EQ(p.pc, 0x01); }},
    {"JMP $30", 0x3830, [](processor &) {},
     {fetch_word, 0x008082, 0x020040}, [](const processor &p) { EXPECT_EQ(p.pc, 0x30); }},
    {"ADD signed overflow", 0x4102, [](processor &p) { p.r[1] = 0x7F; p.r[2] = 0x01; },
     {fetch_word, 0x004080, 0x800040},
     [](const processor &p) { EXPECT_EQ(p.r[1], 0x80); EXPECT_EQ(p.sr, flag::V | flag::N); }},
    {"ADD carry to zero", 0x4102, [](processor &p) { p.r[1] = 0xFF; p.r[2] = 0x01; },
     {fetch_word, 0x004080, 0x800040},
     [](const processor &p) { EXPECT_EQ(p.r[1], 0x00); EXPECT_EQ(p.sr, flag::C | flag::Z); }},
    {"ADD carry and overflow", 0x4102, [](processor &p) { p.r[1] = 0x80; p.r[2] = 0x80; },
     {fetch_word, 0x004080, 0x800040},
     [](const processor &p) { EXPECT_EQ(p.r[1], 0x00); EXPECT_EQ(p.sr, flag::C | flag::Z | flag::V); }},
    {"SUB plain", 0x5102, [](processor &p) { p.r[1] = 5; p.r[2] = 3; p.sr = flag::C; },
     {fetch_word, 0x004081, 0x800040},
     [](const processor &p) { EXPECT_EQ(p.r[1], 2); EXPECT_EQ(p.sr, 0); }},
    {"SUB borrow", 0x5102, [](processor &p) { p.r[1] = 3; p.r[2] = 5; },
     {fetch_word, 0x004081, 0x800040},
     [](const processor &p) { EXPECT_EQ(p.r[1], 0xFE); EXPECT_EQ(p.sr, flag::C | flag::N); }},
    {"SUB signed overflow", 0x5102, [](processor &p) { p.r[1] = 0x80; p.r[2] = 0x01; },
     {fetch_word, 0x004081, 0x800040},
     [](const processor &p) { EXPECT_EQ(p.r[1], 0x7F); EXPECT_EQ(p.sr, flag::V); }},
    {"CP equal keeps registers", 0x5902, [](processor &p) { p.r[1] = 9; p.r[2] = 9; },
     {fetch_word, 0x004001},
     [](const processor &p) { EXPECT_EQ(p.r[1], 9); EXPECT_EQ(p.ac, 0); EXPECT_EQ(p.sr, flag::Z); }},
    {"MOV R4, R7", 0x7C07, [](processor &p) { p.r[7] = 0x42; p.sr = flag::C; },
     {fetch_word, 0x000082, 0x800040},
     [](const processor &p) { EXPECT_EQ(p.r[4], 0x42); EXPECT_EQ(p.sr, flag::C); }},
    {"CLC keeps V N Z", 0x9000, [](processor &p) { p.sr = 0x0F; },
     {fetch_word, 0x004006}, [](const processor &p) { EXPECT_EQ(p.sr, 0x0E); }},
    {"SEC keeps V N Z", 0x9800, [](processor &p) { p.sr = flag::Z; },
     {fetch_word, 0x004007}, [](const processor &p) { EXPECT_EQ(p.sr, flag::Z | flag::C); }},
    {"ROR through carry", 0xA300, [](processor &p) { p.r[3] = 0x02; p.sr = flag::C | flag::V; },
     {fetch_word, 0x004084, 0x800040},
     [](const processor &p) { EXPECT_EQ(p.r[3], 0x81); EXPECT_EQ(p.sr, flag::N); }},
    {"ROL through carry", 0xAD00, [](processor &p) { p.r[5] = 0x80; },
     {fetch_word, 0x004085, 0x800040},
     [](const processor &p) { EXPECT_EQ(p.r[5], 0x00); EXPECT_EQ(p.sr, flag::C | flag::Z); }},
    {"ADDI R6, 10", 0xC60A, [](processor &p) { p.r[6] = 0xF8; },
     {fetch_word, 0x00C080, 0x800040},
     [](const processor &p) { EXPECT_EQ(p.r[6], 0x02); EXPECT_EQ(p.sr, flag::C); }},
    {"SUBI R7, 1 borrow", 0xD701, [](processor &) {},
     {fetch_word, 0x00C081, 0x800040},
     [](const processor &p) { EXPECT_EQ(p.r[7], 0xFF); EXPECT_EQ(p.sr, flag::C | flag::N); }},
    {"CPI R4, 128", 0xDC80, [](processor &p) { p.r[4] = 0x10; },
     {fetch_word, 0x00C001},
     [](const processor &p) { EXPECT_EQ(p.r[4], 0x10); EXPECT_EQ(p.sr, flag::C | flag::N | flag::V); }},
    {"LDI R2, $AB", 0xFAAB, [](processor &) {},
     {fetch_word, 0x008082, 0x800040}, [](const processor &p) { EXPECT_EQ(p.r[2], 0xAB); }},
    {"STOP", 0xB800, [](processor &) {}, fetch_only,
     [](const processor &p) { EXPECT_EQ(p.phase, unit_phase::wait); }},
    {"unassigned opcode", 0x4855, [](processor &) {}, fetch_only,
     [](const processor &p) { EXPECT_EQ(p.phase, unit_phase::fetch); EXPECT_EQ(p.pc, 1); }},
    {"branch with bit 10 set", 0x3405, [](processor &p) { p.sr = flag::Z; }, fetch_only,
     [](const processor &p) { EXPECT_EQ(p.phase, unit_phase::fetch); EXPECT_EQ(p.pc, 1); }},
};
// clang-format on

TEST(ProcessorModel, EveryInstructionCycleByCycle) {
    for (const instruction_case &c : instruction_cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own processor, so no registers, flags or memory carry over from the
        // row before.
        processor p = with_words({c.word});
        c.before(p);
        // There is no reset here on purpose: it would clear the registers that the row has just
        // set up.
        start(p);
        EXPECT_EQ(run_one(p), c.cycles);
        // The instruction register still holds the word after the last cycle, since nothing has
        // been fetched after it.
        EXPECT_EQ(p.ir, c.word);
        c.after(p);
    }
}

// Reset clears registers but leaves data memory alone, and neither a clock cycle nor an
// instruction step moves a waiting processor. The word 0xF905 is LDI R1, 5, so R1 shows that the
// program begins only after start.
TEST(ProcessorModel, ResetWaitsUntilStart) {
    processor p = with_words({0xF905});
    p.r[3] = 7;
    p.data[9] = 1;
    reset(p);
    EXPECT_EQ(current_micro(p), wait_word);
    clock_cycle(p);
    step_instruction(p);
    EXPECT_EQ(p.pc, 0);
    EXPECT_EQ(p.r[3], 0);
    EXPECT_EQ(p.data[9], 1);
    start(p);
    step_instruction(p);
    EXPECT_EQ(p.r[1], 5);
}

// The stack pointer starts at 0 and is lowered before a return address is stored, so the first
// push wraps round to 0xFF. Word 2 is only filler that puts the second CALL at address 3.
TEST(ProcessorModel, NestedCallsUseTheStackDownwards) {
    // 0: CALL 3; 1: STOP; 3: CALL 5; 4: RET; 5: RET
    processor p = with_words({0x2003, 0xB800, 0x0000, 0x2005, 0x2800, 0x2800});
    start(p);
    step_instruction(p);
    EXPECT_EQ(p.sp, 0xFF);
    step_instruction(p);
    EXPECT_EQ(p.sp, 0xFE);
    // The saved addresses are those after each CALL: 0 + 1 = 1 for the outer one and 3 + 1 = 4 for
    // the inner one.
    EXPECT_EQ(p.data[0xFF], 1);
    EXPECT_EQ(p.data[0xFE], 4);
    // The RET at 5 takes 4 from 0xFE and the RET at 4 takes 1 from 0xFF, which brings sp back to 0
    // and pc to the STOP.
    step_instruction(p);
    EXPECT_EQ(p.pc, 4);
    step_instruction(p);
    EXPECT_EQ(p.pc, 1);
    EXPECT_EQ(p.sp, 0);
    step_instruction(p);
    EXPECT_EQ(p.phase, unit_phase::wait);
}

// ST takes five cycles, and two are done by hand. The step must do just the remaining three: pc
// stays at 1 because the fetch had already raised it, and the next word is not yet fetched.
TEST(ProcessorModel, StepInstructionFinishesAHalfDoneInstruction) {
    processor p = with_words({0x0102, 0xF901});
    start(p);
    clock_cycle(p); // FETCH
    clock_cycle(p); // first step of ST
    step_instruction(p);
    EXPECT_EQ(current_micro(p), fetch_word);
    EXPECT_EQ(p.pc, 1);
}

TEST(ProcessorModel, StatePayloadLayout) {
    processor p = with_words({0x4102}); // ADD R1, R2
    // R1 and R2 get values found nowhere else among the registers, so a mix-up of the ALU inputs
    // would show.
    p.r = {1, 0x30, 0x12, 3, 4, 5, 6, 7};
    p.switches = 0x5A;
    p.buttons = 0x01;
    p.sp = 0xEE;
    start(p);
    clock_cycle(p); // fetched: the next edge is SR<-Sout;AC<-RESULT;
    // The payload describes the cycle about to be clocked, not the one just done. That is why the
    // ALU already shows 0x30 + 0x12 = 0x42 while AC has yet to take it.
    const auto payload = state_payload(p);
    // The inputs were set only as fields of the processor, yet they must appear in the data memory
    // part at their own addresses.
    EXPECT_EQ(payload[0x80], 0x5A);
    EXPECT_EQ(payload[0x81], 0x01);
    // The 256 bytes of data memory come first and the record follows them.
    const std::uint8_t *record = payload.data() + 256;
    EXPECT_EQ(std::vector<std::uint8_t>(record, record + 8),
              (std::vector<std::uint8_t>{1, 0x30, 0x12, 3, 4, 5, 6, 7}));
    EXPECT_EQ(record[8], 0x30);  // ALU_A = R1
    EXPECT_EQ(record[9], 0x12);  // ALU_B = R2
    EXPECT_EQ(record[10], 0x00); // nothing drives the bus
    EXPECT_EQ(record[11], 0x42); // ALU_OUT
    EXPECT_EQ(record[13], 0x01); // PC
    EXPECT_EQ(record[14], 0xEE); // SP
    EXPECT_EQ(record[record_byte::IR_HIGH], 0x41);
    EXPECT_EQ(record[record_byte::IR_LOW], 0x02);
    // The control word of the coming cycle, 0x004080, is split into three bytes with the highest
    // first.
    EXPECT_EQ(record[record_byte::SIGNALS_1], 0x00);
    EXPECT_EQ(record[record_byte::SIGNALS_2], 0x40);
    EXPECT_EQ(record[record_byte::SIGNALS_3], 0x80);
    // The rest of the record, bytes 23 to 31, has to be zero.
    for (int i = 23; i < 32; ++i) {
        EXPECT_EQ(record[i], 0) << i;
    }
    clock_cycle(p); // next: REG[IR10-8]<-AC; the bus carries AC
    // The payload is built again because the earlier one is a copy from before this edge.
    EXPECT_EQ(state_payload(p)[data_memory_size + record_byte::BUS_C], 0x42);
}

// Each example states its inputs and the state it ends in, in its own comments.
struct example_promise {
    // Both stay 0 when the source names no inputs.
    std::uint8_t switches = 0, buttons = 0;
    // Names and values in the order they are written; a name given twice is checked twice.
    std::vector<std::pair<std::string, unsigned>> at_stop;
};

// Reads only lines that begin, in the first column, with one of the two headings. A line "; At
// STOP: R1=$2A $40=$07" gives the pairs R1 with 0x2A and $40 with 0x07.
example_promise read_promise(const std::string &source) {
    example_promise promise;
    std::istringstream lines(source);
    std::string line;
    // The value must be two upper-case hex digits, and anything written otherwise is passed over
    // without an error. The name may contain a dollar sign, which lets a memory address stand as a
    // name. The iterators below keep a pointer to this object, so it has to outlive them.
    const std::regex pair("([$A-Z0-9]+)=\\$([0-9A-F]{2})");
    while (std::getline(lines, line)) {
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        const bool inputs = line.rfind("; Inputs:", 0) == 0;
        if (!inputs && line.rfind("; At STOP:", 0) != 0) {
            continue;
        }
        for (std::sregex_iterator it(line.begin(), line.end(), pair), end; it != end; ++it) {
            const std::string name = (*it)[1];
            const unsigned value = static_cast<unsigned>(std::stoul((*it)[2], nullptr, 16));
            // SW and BTN set the inputs whichever of the two lines they stand on; every other name
            // is an expectation.
            if (name == "SW") {
                promise.switches = static_cast<std::uint8_t>(value);
            } else if (name == "BTN") {
                promise.buttons = static_cast<std::uint8_t>(value);
            } else {
                promise.at_stop.emplace_back(name, value);
            }
        }
    }
    return promise;
}

// Looks up a promised name: $ and a hex address for data memory, R and one digit for a register,
// or SP or AC. A new kind of name in the example comments needs a branch here.
unsigned value_of(const processor &p, const std::string &name) {
    if (name[0] == '$') {
        return p.data[std::stoul(name.substr(1), nullptr, 16)];
    }
    if (name[0] == 'R') {
        return p.r[static_cast<unsigned>(name[1] - '0')];
    }
    if (name == "SP") {
        return p.sp;
    }
    if (name == "AC") {
        return p.ac;
    }
    // Marks the test as failed but lets it go on, so the 0 below is only a filler value.
    ADD_FAILURE() << "unknown name " << name;
    return 0;
}

TEST(Examples, EachEndsInTheStateItsCommentPromises) {
    for (const char *name : {"counter", "switches", "subroutine", "multiply", "flags"}) {
        SCOPED_TRACE(name);
        // EXAMPLES_DIR must be a string literal, as it is joined to the slash at compile time.
        const std::string source = std::string(EXAMPLES_DIR "/") + name + ".asm";
        const process_result image = run_process({KYRASM_PATH, source});
        ASSERT_EQ(image.exit_code, 0) << image.err;
        const example_promise promise = read_promise(read_file(source));
        // Without this, an example whose comment is missing or misspelt would pass with nothing
        // checked.
        ASSERT_FALSE(promise.at_stop.empty());

        processor p;
        // The assembler's standard output is the code image itself, copied in from byte 0.
        std::copy(image.out.begin(), image.out.end(), p.code.begin());
        p.switches = promise.switches;
        p.buttons = promise.buttons;
        // The program and the inputs are put in before the reset, so this test relies on reset
        // leaving them in place.
        reset(p);
        start(p);
        // The limit makes an example that never reaches STOP fail at the check below instead of
        // looping for ever. That check ends the whole test, so the examples after it are not run.
        for (int i = 0; i < 10000 && p.phase != unit_phase::wait; ++i) {
            step_instruction(p);
        }
        ASSERT_EQ(p.phase, unit_phase::wait);
        for (const auto &[what, value] : promise.at_stop) {
            EXPECT_EQ(value_of(p, what), value) << what;
        }
    }
}

} // namespace
