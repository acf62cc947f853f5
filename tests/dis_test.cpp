/*
 * Tests the disassembler at two levels: single words through a direct call, and the built program
 * run as a child process. The process tests prepare files in a temporary directory, run the
 * program, then compare exit code, error text and listing exactly. Changing a message or an exit
 * code therefore breaks them even when the decoding is right.
 */
#include "dis/decode.h"
#include "isa/isa.h"
#include "tests/support/run_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

// The word is written high byte first, the order in which the two bytes are handed to the decoder
// and stand in an image file.
struct word_case {
    unsigned word;
    const char *line;
};

// One row per opcode slot, with the bits a form does not use set wherever possible.
const word_case word_cases[] = {
    {0x0000, "ST (R0), R0"},
    {0x01FA, "ST (R2), R1"},
    {0x0B02, "LD R3, (R2)"},
    {0x0FFD, "LD R7, (R5)"},
    {0x1380, "STS $80, R3"},
    {0x1C81, "LDS R4, $81"},
    {0x271A, "CALL $1A"},
    {0x2A55, "RET"},
    {0x3004, "BREQ $04"},
    {0x3107, "BRCS $07"},
    {0x32FF, "BRVS $FF"},
    {0x3300, "BRLT $00"},
    {0x3D00, "JMP $00"},
    {0x41FA, "ADD R1, R2"},
    {0x4800, ".OPCODE $48,$00"},
    {0x5709, "SUB R7, R1"},
    {0x5A0B, "CP R2, R3"},
    {0x7C0F, "MOV R4, R7"},
    {0x9700, "CLC"},
    {0x99AA, "SEC"},
    {0xA3FF, "ROR R3"},
    {0xAD01, "ROL R5"},
    {0xBFFF, "STOP"},
    {0xC10A, "ADDI R1, $0A"},
    {0xD201, "SUBI R2, $01"},
    {0xDB80, "CPI R3, $80"},
    {0xF8FF, "LDI R0, $FF"},
    {0xFFFF, "LDI R7, $FF"},
    {0x3412, ".OPCODE $34,$12"},
    {0x37AB, ".OPCODE $37,$AB"},
    {0x6000, ".OPCODE $60,$00"},
    {0x7123, ".OPCODE $71,$23"},
    {0x8001, ".OPCODE $80,$01"},
    {0x8FFE, ".OPCODE $8F,$FE"},
    {0xB10C, ".OPCODE $B1,$0C"},
    {0xCB00, ".OPCODE $CB,$00"},
    {0xE00E, ".OPCODE $E0,$0E"},
    {0xE9E9, ".OPCODE $E9,$E9"},
    {0xF7F7, ".OPCODE $F7,$F7"},
    {0x6A5A, ".OPCODE $6A,$5A"},
};

// The top five bits of a word select the slot, so 0xF90A >> 11 is 31. The set drops repeats, such
// as the branch rows that share slot 6, and its final size proves that no slot was left out of the
// table.
TEST(Disassembler, EveryOpcodeSlotDecodesToItsLine) {
    std::set<unsigned> slots;
    for (const word_case &c : word_cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(disassemble_word(static_cast<std::uint8_t>(c.word >> 8),
                                   static_cast<std::uint8_t>(c.word & 0xFF)),
                  c.line);
        slots.insert(c.word >> 11);
    }
    EXPECT_EQ(slots.size(), opcode_count);
}

// An unassigned slot holds a null pointer. The branch slot has only the stem "BR", since the
// condition comes from the next three bits of the word: 0x30 gives BREQ, 0x31 gives BRCS.
TEST(InstructionSet, TwentyOneAssignedSlots) {
    unsigned assigned = 0;
    for (const char *name : nemonics) {
        assigned += name != nullptr;
    }
    EXPECT_EQ(assigned, 21u);
    EXPECT_STREQ(nemonics[OP_BR], "BR");
}

// Built by count because a zero byte would end a plain string literal.
std::string zeros(std::size_t n) {
    return std::string(n, '\0');
}

std::string repeat_line(const std::string &line, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += line + "\n";
    }
    return text;
}

// An image holds at most 512 bytes, or 256 words. What was decoded before an error still reaches
// the listing: 513 bytes give 256 lines, and three bytes give one line for F9 0A while the lone 28
// is dropped. The 513-byte image is odd as well, yet it exits with 3 and not 4, so the size limit
// takes precedence.
TEST(KyrdisProgram, FilesInAndOutWithExitCodes) {
    struct file_case {
        const char *name;
        std::string image;
        int exit_code;
        std::string listing;
        std::string message;
    };
    const file_case cases[] = {
        {"empty input", "", 0, "", ""},
        {"full image", zeros(512), 0, repeat_line("ST (R0), R0", 256), ""},
        {"one word too many", zeros(513), 3, repeat_line("ST (R0), R0", 256),
         "Maximum_program_length exceded\n"},
        {"odd length", std::string("\xF9\x0A\x28", 3), 4, "LDI R1, $0A\n",
         "The input file length is not even\n"},
    };
    for (const file_case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory per case, so a listing left by the previous case cannot satisfy this
        // one.
        temp_dir dir;
        write_file(dir.file("in.bin"), c.image);
        const process_result r =
            run_process({KYRDIS_PATH, dir.file("in.bin"), dir.file("out.asm")});
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(read_file(dir.file("out.asm")), c.listing);
    }
}

// The input has to be opened before the target is created, or a mistyped name would leave an empty
// listing behind.
TEST(KyrdisProgram, MissingInputCreatesNoListing) {
    temp_dir dir;
    const process_result r = run_process({KYRDIS_PATH, dir.file("none.bin"), dir.file("out.asm")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "Can't open source file '" + dir.file("none.bin") + "'\n");
    EXPECT_FALSE(file_exists(dir.file("out.asm")));
}

// The parent folder of the target does not exist, so creating the file fails even for a user with
// full rights.
TEST(KyrdisProgram, UnwritableListing) {
    temp_dir dir;
    write_file(dir.file("in.bin"), zeros(2));
    const std::string target = dir.file("missing/out.asm");
    const process_result r = run_process({KYRDIS_PATH, dir.file("in.bin"), target});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, "Can't open target file '" + target + "' \n");
}

// Comparing path names would not be enough: the symbolic link, the hard link and the "/./"
// spelling all reach the same file under a different name. Reading the image back shows that the
// target was not truncated before the refusal.
TEST(KyrdisProgram, RefusesToWriteOverItsInput) {
    temp_dir dir;
    const std::string image = dir.file("x.bin");
    const std::string content("\x28\x00\xB8\x00", 4);
    write_file(image, content);
    std::filesystem::create_symlink(image, dir.file("link.bin"));
    std::filesystem::create_hard_link(image, dir.file("hard.bin"));
    for (const std::string &target :
         {image, dir.file("link.bin"), dir.file("hard.bin"), dir.path() + "/./x.bin"}) {
        SCOPED_TRACE(target);
        const process_result r = run_process({KYRDIS_PATH, image, target});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err, "Can't write target file '" + target + "' \n");
        EXPECT_EQ(read_file(image), content);
    }
}

// A directory can be opened for reading on Linux, but reading from it fails. If that error were
// ignored it would look like an empty image, which is valid and exits with 0.
TEST(KyrdisProgram, UnreadableInputIsNotAnEmptyImage) {
    temp_dir dir;
    const process_result r = run_process({KYRDIS_PATH, dir.path(), dir.file("out.asm")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "Can't read source file '" + dir.path() + "'\n");
}

// Without arguments the program works as a filter. The explicit length 4 keeps the zero bytes in
// the input, which would otherwise end after 0x28.
TEST(KyrdisProgram, StandardInputAndOutput) {
    const process_result r = run_process({KYRDIS_PATH}, std::string("\x28\x00\xB8\x00", 4));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "RET\nSTOP\n");
    EXPECT_EQ(r.err, "");
}

TEST(KyrdisProgram, HelpAndVersion) {
    for (const char *flag : {"-h", "--help", "--version"}) {
        SCOPED_TRACE(flag);
        const process_result r = run_process({KYRDIS_PATH, flag});
        EXPECT_EQ(r.exit_code, 0);
        // Only the program's name is looked for, so the rest of the help and version text can
        // change freely.
        EXPECT_NE(r.out.find("kyrdis"), std::string::npos);
    }
}

} // namespace
