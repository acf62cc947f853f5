// The straight-line instruction step against the control unit edge after edge (clock_cycle),
// on every example and on random programs, from FETCH and from inside an instruction: the same
// state after every step, the same cycles, and the data memory's changes as it reports them.
#include "asm/assemble_text.h"
#include "sim/instruction_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

// The step as the control unit takes it, one clock edge at a time.
unsigned reference_step(processor &p) {
    unsigned cycles = 0;
    while (cycles < 16 && p.phase != unit_phase::wait) {
        clock_cycle(p);
        ++cycles;
        if (p.phase != unit_phase::execute) {
            break;
        }
    }
    return cycles;
}

void expect_same(const processor &want, const processor &got, const std::string &where) {
    EXPECT_EQ(want.r, got.r) << where;
    EXPECT_EQ(want.ac, got.ac) << where;
    EXPECT_EQ(want.pc, got.pc) << where;
    EXPECT_EQ(want.sp, got.sp) << where;
    EXPECT_EQ(want.mdr, got.mdr) << where;
    EXPECT_EQ(want.mar, got.mar) << where;
    EXPECT_EQ(want.sr, got.sr) << where;
    EXPECT_EQ(want.ir, got.ir) << where;
    EXPECT_EQ(want.phase, got.phase) << where;
    EXPECT_EQ(want.step, got.step) << where;
    EXPECT_EQ(want.data, got.data) << where;
}

// `steps` instruction steps of both from `start`; the inputs change now and then, and every
// fifth step starts a few clock edges into its instruction. False at the first difference.
bool run_both(const processor &from, unsigned steps, unsigned seed, const std::string &name) {
    std::mt19937 random(seed);
    processor want = from, got = from;
    for (unsigned i = 0; i < steps; ++i) {
        const std::string where = name + ", step " + std::to_string(i);
        if (random() % 8 == 0) {
            want.switches = got.switches = static_cast<std::uint8_t>(random());
            want.buttons = got.buttons = static_cast<std::uint8_t>(random() & 0x0F);
        }
        if (i % 5 == 4 && want.phase == unit_phase::fetch) {
            for (unsigned edges = random() % 3 + 1; edges > 0; --edges) {
                clock_cycle(want);
                clock_cycle(got);
            }
        }
        const DataMemoryImage before = got.data;
        data_changes changes;
        const unsigned cycles = reference_step(want);
        EXPECT_EQ(cycles, run_instruction(got, changes)) << where;
        expect_same(want, got, where);
        unsigned differing = 0, last = 0;
        for (unsigned cell = 0; cell < before.size(); ++cell) {
            if (before[cell] != got.data[cell]) {
                ++differing;
                last = cell;
            }
        }
        // Never fewer changes told than made; one told is the one made.
        EXPECT_LE(differing, changes.cells) << where;
        if (changes.cells == 1) {
            EXPECT_EQ(differing, 1u) << where;
            EXPECT_EQ(last, changes.last_cell) << where;
        }
        if (::testing::Test::HasFailure()) {
            return false;
        }
        if (want.phase == unit_phase::wait) { // STOP: on from somewhere else
            start(want);
            start(got);
            want.pc = got.pc = static_cast<std::uint8_t>(random());
        }
    }
    return true;
}

std::string text_of(const std::filesystem::path &path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(InstructionRun, EveryExampleAsTheControlUnitRunsIt) {
    unsigned examples = 0;
    for (const auto &entry : std::filesystem::directory_iterator(EXAMPLES_DIR)) {
        if (entry.path().extension() != ".asm") {
            continue;
        }
        const text_assembly assembly = assemble_text(text_of(entry.path()));
        ASSERT_EQ(assembly.code, 0) << entry.path() << assembly.diagnostics;
        processor p;
        p.code = assembly.image;
        start(p);
        ASSERT_TRUE(run_both(p, 20000, examples, entry.path().filename().string()));
        ++examples;
    }
    EXPECT_GE(examples, 5u);
}

// Every word, defined or not, STOP among them, from registers, flags and memory at random.
TEST(InstructionRun, RandomProgramsAsTheControlUnitRunsThem) {
    std::mt19937 random(40);
    for (unsigned program = 0; program < 200; ++program) {
        processor p;
        for (auto &byte : p.code) {
            byte = static_cast<std::uint8_t>(random());
        }
        for (auto &byte : p.data) {
            byte = static_cast<std::uint8_t>(random());
        }
        for (auto &reg : p.r) {
            reg = static_cast<std::uint8_t>(random());
        }
        p.sr = static_cast<std::uint8_t>(random() & 0x0F);
        p.sp = static_cast<std::uint8_t>(random());
        start(p);
        ASSERT_TRUE(run_both(p, 2000, program, "program " + std::to_string(program)));
    }
}

// Each opcode slot with a high byte the assembler may not make: every defined word has a program.
TEST(InstructionRun, EveryHighByteFromFetch) {
    for (unsigned high = 0; high < 256; ++high) {
        processor p;
        for (unsigned word = 0; word < 256; ++word) {
            p.code[2 * word] = static_cast<std::uint8_t>(high);
            p.code[2 * word + 1] = static_cast<std::uint8_t>(word * 37);
        }
        p.r = {1, 2, 3, 0x80, 0xFF, 0, 7, 0x40};
        start(p);
        ASSERT_TRUE(run_both(p, 64, high, "high byte " + std::to_string(high)));
    }
}

} // namespace
