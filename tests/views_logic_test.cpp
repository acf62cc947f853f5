// The plain code under the debugger's change marks, flags, memory navigation and source view.
#include "debugger/windows/window_placement.h"
#include "present/diagnostic_lines.h"
#include "present/history_row.h"
#include "present/memory_text.h"
#include "present/number_format.h"
#include "present/source_map.h"
#include "present/source_symbols.h"
#include "present/status_flags.h"
#include "session/change_tracker.h"
#include "tests/support/run_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

namespace {

// Marks compare a read with the one just before it, so a mark lasts for one update: byte 3 goes
// from 0x10 to 0x11 and is marked, then the same state is read again and the mark goes.
TEST(ChangeTracker, MarksWhatDiffersFromThePreviousReadOnly) {
    ChangeTracker tracker;
    StateRecord record{};
    DataMemoryImage data{};
    record[3] = 0x10;
    data[0x20] = 7;
    tracker.update(record, data); // first read: nothing to compare with
    // Byte 3 and cell 0x20 already hold values other than zero, so a tracker that took an all-zero
    // state as its starting point would fail these loops.
    for (unsigned i = 0; i < 32; ++i) {
        EXPECT_FALSE(tracker.byteChanged(i)) << i;
    }
    for (unsigned i = 0; i < 256; ++i) {
        EXPECT_FALSE(tracker.cellChanged(i)) << i;
    }

    // Cell 0x20 keeps its 7 and must stay unmarked: what counts is the difference between two
    // reads, not a value other than zero.
    record[3] = 0x11;
    data[0x21] = 1;
    tracker.update(record, data);
    EXPECT_TRUE(tracker.byteChanged(3));
    EXPECT_FALSE(tracker.byteChanged(2));
    EXPECT_TRUE(tracker.cellChanged(0x21));
    EXPECT_FALSE(tracker.cellChanged(0x20));

    tracker.update(record, data); // nothing changed: the marks clear
    EXPECT_FALSE(tracker.byteChanged(3));
    EXPECT_FALSE(tracker.cellChanged(0x21));

    // Byte 3 goes from 0x11 to 0x12, which would be marked without the reset; after it the next
    // update counts as a first read again.
    record[3] = 0x12;
    tracker.reset(); // a new connection
    tracker.update(record, data);
    EXPECT_FALSE(tracker.byteChanged(3));
}

// acceptEdit puts the value the user wrote into the state the next read is compared with. Cell 5
// goes from 0 to 9 between the two reads, and without that call the second update would mark it.
TEST(ChangeTracker, AnEditIsNotTheProgramsChange) {
    ChangeTracker tracker;
    StateRecord record{};
    DataMemoryImage data{};
    tracker.update(record, data);
    data[5] = 9;
    tracker.acceptEdit(5, 9);
    tracker.update(record, data);
    EXPECT_FALSE(tracker.cellChanged(5));
}

// Just the "after" side of the step is filled in. The expected texts show 00 before each arrow, so
// they rely on a new HistoryStep having zeros on its "before" side. The address comes from
// step.pc, not from the PC byte of the record, which stays zero here and so is missing from the
// changes.
TEST(HistoryRow, NumberAddressInstructionFromTheIrAfterAndWhatChanged) {
    HistoryStep step;
    step.instruction = 12;
    step.pc = 0x0A;
    step.recordAfter[record_byte::IR_HIGH] = 0xF9; // LDI R1, 6: FETCH loaded it
    step.recordAfter[record_byte::IR_LOW] = 0x06;
    step.recordAfter[record_byte::AC] = 6;
    step.dataAfter[0x1F] = 0x2A;
    // A step of one cycle differs from a whole instruction by the suffix after the instruction;
    // number, address and changes must come out the same.
    for (const bool cycle : {false, true}) {
        step.cycle = cycle;
        const HistoryRowText text = historyRowText(step);
        EXPECT_EQ(text.number, "12");
        EXPECT_EQ(text.address, "$0A");
        EXPECT_EQ(text.instruction, cycle ? "LDI R1, $06 (ciclo)" : "LDI R1, $06");
        EXPECT_EQ(text.changes, "M[$1F] 00→2A, AC 00→06, IR 0000→F906");
    }
}

// The cases fix the order: memory cells first, by rising address whatever the order they were
// written in; general registers before AC; flags and SP before PC; then MAR and MDR. SR is split
// into one entry per changed flag, and the two IR bytes are joined into one 16-bit value. A byte
// written with the value it had, such as AC with 0 in the sum, gives no entry.
TEST(HistoryRow, ChangesInTheOrderAStudentReadsThem) {
    const struct {
        const char *what;
        std::vector<std::pair<unsigned, std::uint8_t>> bytes; // record byte, value after
        std::vector<unsigned> cells;                          // data cells written (to 1)
        const char *changes;
    } cases[] = {
        {"a store",
         {{record_byte::PC, 1}, {record_byte::MAR, 0x40}, {record_byte::MDR, 7}},
         {0x40},
         "M[$40] 00→01, PC 00→01, MAR 00→40, MDR 00→07"},
        {"two cells, by address", {}, {0x90, 0x10}, "M[$10] 00→01, M[$90] 00→01"},
        {"a sum with flags",
         {{record_byte::PC, 2},
          {record_byte::SR, flag::Z | flag::C},
          {record_byte::AC, 0},
          {record_byte::R0 + 3, 9}},
         {},
         "R3 00→09, Z 0→1, C 0→1, PC 00→02"},
        {"a call",
         {{record_byte::SP, 0xFE}, {record_byte::PC, 0x20}, {record_byte::IR_HIGH, 0x48}},
         {0xFF},
         "M[$FF] 00→01, SP 00→FE, PC 00→20, IR 0000→4800"},
        {"AC after the general registers",
         {{record_byte::AC, 5}, {record_byte::R0 + 7, 5}},
         {},
         "R7 00→05, AC 00→05"},
    };
    for (const auto &c : cases) {
        // A new step for every case keeps the values of one case out of the next and gives the
        // zeros that stand before the arrows.
        HistoryStep step;
        for (const auto &[byte, value] : c.bytes) {
            step.recordAfter[byte] = value;
        }
        for (const unsigned cell : c.cells) {
            step.dataAfter[cell] = 1;
        }
        EXPECT_EQ(historyRowText(step).changes, c.changes) << c.what;
    }
}

// A value is first cut to its field's bytes, then written. Signed texts are two's complement of
// that width: 0xFD is 253 - 256 = -3, and 0x8F01 is 36609 - 65536 = -28927. Positive signed
// numbers carry a plus sign, zero carries none, and hexadecimal and binary are padded with zeros
// to the full width.
TEST(NumberFormat, EveryFormatOfAByteAndOfTheInstructionRegister) {
    const struct {
        unsigned value, bytes;
        NumberFormat format;
        const char *text;
    } cases[] = {
        {0x0A, 1, NumberFormat::hex, "$0A"},
        {0x0A, 1, NumberFormat::decimal, "10"},
        {0x0A, 1, NumberFormat::signedDecimal, "+10"},
        {0x0A, 1, NumberFormat::binary, "00001010"},
        {0x00, 1, NumberFormat::signedDecimal, "0"},
        {0x7F, 1, NumberFormat::signedDecimal, "+127"},
        {0x80, 1, NumberFormat::signedDecimal, "-128"},
        {0xFD, 1, NumberFormat::signedDecimal, "-3"},
        {0xFF, 1, NumberFormat::decimal, "255"},
        {0xFF, 1, NumberFormat::binary, "11111111"},
        {0x8F01, 2, NumberFormat::hex, "$8F01"},
        {0x8F01, 2, NumberFormat::decimal, "36609"},
        {0x8F01, 2, NumberFormat::signedDecimal, "-28927"},
        {0x8F01, 2, NumberFormat::binary, "1000111100000001"},
        {0x0005, 2, NumberFormat::hex, "$0005"},
        {0x1FF, 1, NumberFormat::hex, "$FF"}, // only the field's bytes count
    };
    for (const auto &c : cases) {
        EXPECT_EQ(formatNumber(c.value, c.bytes, c.format), c.text) << c.text;
    }
    // What a field must hold: the longest text of each format.
    EXPECT_EQ(widestNumber(1, NumberFormat::hex), "$FF");
    // The sign counts in the width: a signed byte needs four characters, where an unsigned one
    // needs three.
    EXPECT_EQ(widestNumber(1, NumberFormat::signedDecimal), "-128");
    EXPECT_EQ(widestNumber(2, NumberFormat::decimal), "65535");
    EXPECT_EQ(widestNumber(2, NumberFormat::signedDecimal), "-32768");
    // Any sixteen binary digits fill the field alike, so the length is checked and not which
    // digits they are.
    EXPECT_EQ(widestNumber(2, NumberFormat::binary).size(), 16u);
}

TEST(NumberFormat, MemoryTipsNamesAndKeys) {
    EXPECT_EQ(memoryValueTip(0xFD, NumberFormat::signedDecimal), "Valor con signo: -3");
    // Unlike formatNumber, the tip writes a positive signed value without a plus sign.
    EXPECT_EQ(memoryValueTip(0x05, NumberFormat::signedDecimal), "Valor con signo: 5");
    EXPECT_EQ(memoryValueTip(0xFD, NumberFormat::hex), "Valor hexadecimal: $FD");
    EXPECT_EQ(memoryValueTip(0xFD, NumberFormat::decimal), "Valor decimal: 253");
    EXPECT_EQ(memoryValueTip(0xFD, NumberFormat::binary), "Valor binario: 0b11111101");
    // Walks the table itself, so a row added later is checked too. Two rows with the same key but
    // different formats would fail, as one key can give back just one format.
    for (const NumberFormatRow &row : numberFormats) {
        EXPECT_EQ(numberFormatOfKey(row.key), row.format) << row.menuLabel;
        // Addresses are compared, not contents: numberFormatRow must return a reference to the
        // table's own row, and no two rows may share a format.
        EXPECT_EQ(&numberFormatRow(row.format), &row);
    }
    EXPECT_EQ(numberFormatOfKey('x'), std::nullopt);
}

// A name replaces the address operand of an instruction, be it a jump target or a data cell. An
// empty name leaves the text alone, and so do instructions without an address, even when a name is
// given: the bytes after .OPCODE are not taken for one.
TEST(SourceSymbols, LabelsWhereAddressesAreShown) {
    const struct {
        const char *listed, *name, *named;
    } cases[] = {
        {"BREQ $0B", "FIN", "BREQ FIN"},    {"STS $82, R1", "DISP", "STS DISP, R1"},
        {"LDI R1, $06", "", "LDI R1, $06"}, {".OPCODE $48,$00", "X", ".OPCODE $48,$00"},
        {"ADD R1, R2", "X", "ADD R1, R2"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(namedInstruction(c.listed, c.name), c.named) << c.listed;
    }
    HistoryStep step;
    step.pc = 3;
    step.recordAfter[record_byte::IR_HIGH] = 0x30; // BREQ $0B
    step.recordAfter[record_byte::IR_LOW] = 0x0B;
    // The name passed as second argument takes the place of the $0B decoded from the IR bytes.
    EXPECT_EQ(historyRowText(step, "FIN").instruction, "BREQ FIN");

    // TWO has the value of an instruction's address but stands before none.
    const SourceSymbols symbols({{"TWO", 2, false}, {"LOOP", 1, true}, {"FIN", 4, true}},
                                {"TWO", "FIN", "", "LOOP"}, {2, 3, 5, 6, 8});
    const struct {
        unsigned address;
        const char *near, *at;
    } places[] = {
        {0, "", ""}, {1, "LOOP", "LOOP"}, {2, "LOOP+1", ""}, {4, "FIN", "FIN"}, {9, "FIN+5", ""}};
    for (const auto &p : places) {
        EXPECT_EQ(symbols.near(p.address), p.near) << p.address;
        EXPECT_EQ(symbols.at(p.address), p.at) << p.address;
    }
    // Lookup ignores case and surrounding blanks but needs the whole name, so a prefix or an empty
    // text finds nothing. A null result means not found.
    ASSERT_NE(symbols.find(" loop "), nullptr);
    EXPECT_EQ(symbols.find("loop")->value, 1u);
    EXPECT_EQ(symbols.find("LOO"), nullptr);
    EXPECT_EQ(symbols.find(""), nullptr);
    // The opposite of at(2) above: as a data address, 2 does have a name, since TWO labels no
    // instruction.
    EXPECT_EQ(symbols.cellName(2), "TWO");
    EXPECT_EQ(symbols.cellName(1), "") << "an instruction's label names no cell";
    EXPECT_EQ(symbols.operandName(1), "FIN");
    EXPECT_EQ(symbols.operandName(200), "");
    EXPECT_EQ(symbols.lineOf(4), 8u);
    // The line list has five entries, for addresses 0 to 4. Past them the answer is 0, which no
    // source line has, as they count from 1.
    EXPECT_EQ(symbols.lineOf(5), 0u);
    // The tip joins what the calls above give for the address: its label if it has one, the
    // instruction with its operand named, and the source line. Address 3 has no label, so its tip
    // starts at the instruction.
    EXPECT_EQ(listingTip("BREQ $04", symbols, 1), "LOOP: BREQ FIN (línea 3)");
    EXPECT_EQ(listingTip("JMP $01", symbols, 3), "JMP LOOP (línea 6)");
    EXPECT_EQ(listingTip("ST (R0), R0", symbols, 5), "") << "past the program";
}

// V, N, Z and C are bits 3 to 0, written in that order with a dash for a clear one: 0x05 is 0101,
// so "-N-C". The upper four bits are ignored, as 0xF0 shows.
TEST(StatusFlags, LettersOfTheSetFlags) {
    const struct {
        unsigned sr;
        const char *letters;
    } cases[] = {{0x00, "----"}, {0x0F, "VNZC"}, {0x08, "V---"},
                 {0x05, "-N-C"}, {0x02, "--Z-"}, {0xF0, "----"}};
    for (const auto &c : cases) {
        EXPECT_EQ(flagLetters(static_cast<std::uint8_t>(c.sr)), c.letters) << c.sr;
    }
}

// Digits are read as hexadecimal with or without a prefix, so "80" is 0x80 and not eighty. Blanks
// around the number are accepted, blanks inside it are not. "100" is 256, one past the last data
// address.
TEST(MemoryText, GoToAddress) {
    const struct {
        const char *text;
        int address; // -1: refused
    } cases[] = {{"$80", 0x80}, {"80", 0x80}, {"0x8f", 0x8F}, {" f ", 0x0F}, {"$FF", 0xFF},
                 {"0", 0},      {"", -1},     {"$", -1},      {"100", -1},   {"g1", -1},
                 {"-1", -1},    {"8 0", -1},  {"0x", -1},     {"$$1", -1}};
    for (const auto &c : cases) {
        const auto address = parseDataAddress(c.text);
        // Address 0 is valid, so a refusal needs a value outside the range to be told apart from
        // it: -1.
        EXPECT_EQ(address ? int(*address) : -1, c.address) << c.text;
    }
}

// The byte is read as two's complement: up to 127 it stands as it is, from 128 on 256 is taken
// off, so 253 gives -3.
TEST(MemoryText, SignedValue) {
    EXPECT_EQ(signedValueText(0), "0");
    EXPECT_EQ(signedValueText(127), "127");
    EXPECT_EQ(signedValueText(128), "-128");
    EXPECT_EQ(signedValueText(253), "-3");
    EXPECT_EQ(signedValueText(255), "-1");
}

// A map has one line per program word: two hexadecimal digits of address, one blank and a decimal
// source line, with addresses counting up from 00 without gaps. Both kinds of line end are
// accepted.
TEST(SourceMap, ReadsTheMapAndRefusesAnythingElse) {
    const auto map = SourceMap::parse("00 7\n01 8\r\n02 12\n");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->programLength(), 3u);
    EXPECT_EQ(map->lineOf(0), 7);
    EXPECT_EQ(map->lineOf(2), 12);
    // The two directions report "none" differently: lineOf gives 0, since lines count from 1, but
    // addressOf gives -1, since 0 is a real address.
    EXPECT_EQ(map->lineOf(3), 0);
    EXPECT_EQ(map->addressOf(8), 1);
    EXPECT_EQ(map->addressOf(9), -1);
    // An empty text is a valid map of a program without words, not an error, so callers can't take
    // a failed parse to mean an empty program.
    ASSERT_TRUE(SourceMap::parse(""));
    EXPECT_EQ(SourceMap::parse("")->programLength(), 0u);

    // Each text breaks one rule: first address not 00, repeated address, one-digit address, line
    // zero, a line that is no number, a wrong hexadecimal digit, two blanks, text after the
    // number, too many digits, no line number and a negative one.
    for (const char *bad : {"01 3\n", "00 3\n00 4\n", "0 3\n", "00 0\n", "00 x\n", "0g 3\n",
                            "00  3\n", "00 3 ; x\n", "00 1234567890\n", "00\n", "00 -3\n"}) {
        EXPECT_FALSE(SourceMap::parse(bad)) << bad;
    }
}

// A word is two bytes with the high one first, so word n lies at bytes 2n and 2n + 1. The length
// is the index of the last word with either byte set, plus one: byte 18 is in word 9 and gives 10,
// byte 511 is in word 255 and gives 256, the whole image.
TEST(SourceMap, WithoutAMapTheProgramEndsAtItsLastWordThatIsNotZero) {
    std::array<std::uint8_t, 512> image{};
    EXPECT_EQ(imageProgramLength(image), 0u);
    image[1] = 5; // word 0, low byte
    EXPECT_EQ(imageProgramLength(image), 1u);
    image[2 * 9] = 0x28; // RET at 9, zero words between
    EXPECT_EQ(imageProgramLength(image), 10u);
    image[511] = 1;
    EXPECT_EQ(imageProgramLength(image), 256u);
}

// Stops are 8 columns apart unless a width is given. "loop:" ends at column 5, so its tab becomes
// 3 blanks; "JMP loop" then ends exactly on column 16, where a tab still moves on to the next stop
// and becomes 8 blanks.
TEST(SourceMap, TabsBecomeBlanksToTheNextStop) {
    EXPECT_EQ(expandTabs("\tLDI R1, 5"), "        LDI R1, 5");
    EXPECT_EQ(expandTabs("loop:\tJMP loop\t; x"), "loop:   JMP loop        ; x");
    EXPECT_EQ(expandTabs("ab", 4), "ab");
}

// Runs the real assembler on every entry of the examples folder and checks its map against two
// other sources: the image for the program's length and the source text for the lines.
TEST(SourceMap, KyrasmMapsEveryExampleToTheLinesOfItsInstructions) {
    temp_dir dir;
    for (const auto &entry : std::filesystem::directory_iterator(EXAMPLES_DIR)) {
        const std::string source = entry.path().string();
        SCOPED_TRACE(source);
        const process_result r =
            run_process({KYRASM_PATH, "--map", dir.file("map"), source, dir.file("image")});
        // The map and image names are reused for every example, so going on after a failed run
        // could read files left by the one before.
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const auto map = SourceMap::parse(read_file(dir.file("map")));
        ASSERT_TRUE(map);
        const std::vector<std::string> lines = splitLines(read_file(source));
        const std::string image = read_file(dir.file("image"));
        unsigned words = 0; // the program ends at its last word that is not zero
        // Counted from the bytes here rather than with the code under test. The loop reads bytes 0
        // to 511, so it relies on kyrasm writing a full 512-byte image even for a short program.
        for (unsigned i = 0; i < 256; ++i) {
            if (image[2 * i] != 0 || image[2 * i + 1] != 0) {
                words = i + 1;
            }
        }
        EXPECT_EQ(map->programLength(), words);
        int previous = 0;
        for (unsigned address = 0; address < map->programLength(); ++address) {
            const int line = map->lineOf(address);
            // Lines must rise strictly, so no two words may share a source line. Starting from 0
            // also makes the first line at least 1. Both bounds are asserted because line - 1
            // indexes the vector just below.
            ASSERT_GT(line, previous);
            ASSERT_LE(line, int(lines.size()));
            // The line holds code, not only a comment or a label.
            const std::string code = lines[line - 1].substr(0, lines[line - 1].find(';'));
            EXPECT_NE(code.find_first_not_of(" \t"), std::string::npos) << line;
            previous = line;
        }
    }
}

// The right side is preferred: on the wide screen there would be room below too (496 + 500 is
// under 1080), yet the window goes to x = 1280. Screens may start at negative coordinates, so room
// is measured from the screen's own edges and not from zero.
TEST(WindowPlacement, BesideTheMainWindowKeepingTheRegistersInSight) {
    const struct {
        const char *name;
        ScreenRect screen, main, keep;
        int width, height;
        int x, y;
    } cases[] = {
        // Room on the right.
        {"wide screen",
         {0, 0, 2560, 1080},
         {0, 0, 1280, 496},
         {0, 330, 1280, 80},
         1000,
         500,
         1280,
         0},
        // No room on the right: below.
        {"full HD", {0, 0, 1920, 1080}, {0, 0, 1280, 496}, {0, 330, 1280, 80}, 1000, 500, 0, 496},
        // The main window on the right half: on its left.
        {"main on the right",
         {0, 0, 1920, 1080},
         {900, 100, 1000, 900},
         {900, 700, 1000, 80},
         900,
         500,
         0,
         100},
        // Too small for any: over the upper part, above the registers.
        {"small screen",
         {0, 0, 1366, 768},
         {0, 0, 1280, 496},
         {0, 430, 1280, 60},
         1000,
         420,
         366,
         0},
        // A second screen to the left of the first.
        {"screen at negative x",
         {-1920, 0, 1920, 1080},
         {-1920, 0, 1280, 496},
         {-1920, 330, 1280, 80},
         1000,
         500,
         -1920,
         496},
    };
    for (const auto &c : cases) {
        // On the small screen no side has room: 1280 + 1000 passes 1366 and 496 + 420 passes 768.
        // The window then goes against the right edge, x = 1366 - 1000 = 366, and at the top,
        // where its bottom at 420 stays above the registers at 430.
        const ScreenPoint at = placeBeside(c.main, c.width, c.height, c.screen, {c.keep});
        EXPECT_EQ(at.x, c.x) << c.name;
        EXPECT_EQ(at.y, c.y) << c.name;
    }
}

TEST(WindowPlacement, ScaledDownWhereOnlyASmallerWindowLeavesTheRegistersInSight) {
    // The picture is the client area at full scale; the frame is what the window adds around it
    // and isn't scaled. The space a window takes is therefore the scaled picture plus 2 by 24.
    const ScreenSize picture = {1001, 474}, frame = {2, 24};
    const struct {
        const char *name;
        ScreenRect screen, main;
        std::vector<ScreenRect> keep;
        int x, y, width, height; // the frame's corner and the client size
    } cases[] = {
        // Room on the right: whole, as placeBeside puts it.
        {"wide screen",
         {0, 0, 2560, 1080},
         {0, 0, 1280, 740},
         {{20, 367, 1220, 80}, {845, 100, 180, 240}},
         1280,
         0,
         1001,
         474},
        // A laptop: above the registers, left of the listing, as large as the height allows.
        {"laptop",
         {0, 0, 1366, 768},
         {0, 0, 1280, 740},
         {{20, 367, 1220, 80}, {845, 100, 180, 240}},
         0,
         0,
         724,
         343},
        // A free column narrower than the picture: the width sets the scale; of its corners the
        // one that covers least of the main window.
        {"narrow column",
         {0, 0, 1366, 768},
         {0, 0, 1000, 400},
         {{0, 0, 600, 400}},
         600,
         383,
         764,
         361},
        // No place at 70% or more: at 70%, covering as little of the registers as it can.
        {"too small", {0, 0, 1024, 600}, {0, 0, 1024, 600}, {{0, 300, 1000, 80}}, 321, 0, 701, 332},
        // The main window on a laptop screen as under Windows, its registers too low for room
        // above them and the source view under them: the 70% window over least of them.
        {"no room above the registers",
         {0, 0, 1366, 728},
         {0, 0, 1366, 728},
         {{10, 330, 1250, 80}, {845, 90, 220, 230}},
         0,
         0,
         701,
         332},
    };
    for (const auto &c : cases) {
        // On the laptop, 367 rows above the registers less 24 of frame leave 343; 343 / 474 is
        // about 0.724, so the width is 724. In the narrow column, 1366 - 600 - 2 = 764 sets the
        // scale, the height is 361, and y is 768 - 361 - 24 = 383. At the 0.7 limit the client is
        // 701 by 332, and on the 1024 screen x is 1024 - 703 = 321.
        const ScaledPlacement p = placeScaled(c.main, picture, frame, 0.7, c.screen, c.keep);
        EXPECT_EQ(p.at.x, c.x) << c.name;
        EXPECT_EQ(p.at.y, c.y) << c.name;
        EXPECT_EQ(p.client.width, c.width) << c.name;
        EXPECT_EQ(p.client.height, c.height) << c.name;
    }
}

// The scale is the smaller of the two ratios of client to picture, held at 1 at most, and what is
// left over is halved on both sides. For a client of 700 by 474 the width decides: 474 x 700 /
// 1001 is 331, and the bands are (474 - 331) / 2 = 71. An empty client gives an empty area.
TEST(WindowPlacement, PictureFitsTheClientAreaCentredNeverEnlarged) {
    const ScreenSize picture = {1001, 474};
    const struct {
        ScreenSize client;
        ScreenRect area;
    } cases[] = {
        {{1001, 474}, {0, 0, 1001, 474}},
        {{1101, 500}, {50, 13, 1001, 474}}, // larger: 1:1 in the middle
        {{700, 474}, {0, 71, 700, 331}},    // narrow: bands above and below
        {{1001, 332}, {150, 0, 701, 332}},  // low: bands left and right
        {{0, 0}, {0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        const PictureFit fit = fitPicture(c.client, picture);
        EXPECT_EQ(fit.area.x, c.area.x) << c.client.width << "x" << c.client.height;
        EXPECT_EQ(fit.area.y, c.area.y) << c.client.width << "x" << c.client.height;
        EXPECT_EQ(fit.area.width, c.area.width) << c.client.width << "x" << c.client.height;
        EXPECT_EQ(fit.area.height, c.area.height) << c.client.width << "x" << c.client.height;
        EXPECT_LE(fit.scale, 1.0);
    }
}

} // namespace

TEST(DiagnosticLines, EachNamedLineOnceWithItsMessages) {
    const std::vector<DiagnosticLine> lines =
        diagnosticLines("Line 4: syntax error.\r\n"
                        "Line 2 token \"300\": integer is out of range.\n"
                        "Line 4 token \"L1\": redefined label.\n"
                        "fatal error: no binary code was generated\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].line, 2);
    EXPECT_EQ(lines[0].message, "Line 2 token \"300\": integer is out of range.");
    EXPECT_EQ(lines[1].line, 4);
    EXPECT_EQ(lines[1].message, "Line 4: syntax error.\nLine 4 token \"L1\": redefined label.");
}

// However many diagnostics a source has, the box shows 20 and the window 1,000, and each says
// how many more there are.
TEST(DiagnosticLines, TheBoxAndTheWindowShowAFewAndCountTheRest) {
    // The closing fatal error counts as a diagnostic too, so a text made for n errors holds n + 1
    // of them. The cases below are chosen around that.
    const auto errors = [](int count) {
        std::string text;
        for (int i = 1; i <= count; ++i) {
            text += "Line " + std::to_string(i) + ": syntax error.\n";
        }
        return text + "fatal error: no binary code was generated\n";
    };
    // 19 errors make 20 diagnostics and just fit the box; with 20 errors one is left over and a
    // counting line takes its place. For 300 the box says 301 - 20 = 281. The window holds 1000
    // rows exactly for 999 errors; for 10000 it shows 1000 and a last row for the other 10001 -
    // 1000 = 9001.
    const struct {
        int errors;
        std::size_t boxLines;   // lines of the box's text
        std::string boxLast;    // its last line
        std::size_t windowRows; // rows of the window
        std::string windowLast; // its last row
    } cases[] = {
        {19, 20, "fatal error: no binary code was generated", 20,
         "fatal error: no binary code was generated"},
        {20, 21, "… y 1 más: véalos en «Diagnósticos»", 21,
         "fatal error: no binary code was generated"},
        {300, 21, "… y 281 más: véalos en «Diagnósticos»", 301,
         "fatal error: no binary code was generated"},
        {999, 21, "… y 980 más: véalos en «Diagnósticos»", 1000,
         "fatal error: no binary code was generated"},
        {10000, 21, "… y 9981 más: véalos en «Diagnósticos»", 1001,
         "… y 9001 más: 10001 diagnósticos en total"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.errors);
        const std::string text = errors(c.errors);
        const std::vector<std::string> box = diagnosticItems(boxedDiagnostics(text));
        ASSERT_EQ(box.size(), c.boxLines);
        EXPECT_EQ(box.back(), c.boxLast);
        EXPECT_EQ(box.front(), "Line 1: syntax error.");
        const std::vector<std::string> rows = listedDiagnostics(text);
        ASSERT_EQ(rows.size(), c.windowRows);
        EXPECT_EQ(rows.back(), c.windowLast);
        EXPECT_EQ(rows.front(), "Line 1: syntax error.");
    }
    // A few stay as they are, blank lines and line ends included; the rows leave blanks out.
    EXPECT_EQ(boxedDiagnostics("Line 1: syntax error.\r\n\n"), "Line 1: syntax error.\r\n\n");
    EXPECT_EQ(listedDiagnostics(" \nLine 1: syntax error.\r\n\n"),
              std::vector<std::string>{"Line 1: syntax error."});
}

TEST(DiagnosticLines, TextsThatNameNoLine) {
    const struct {
        const char *text;
        int line;
    } cases[] = {
        {"Line 12: syntax error.", 12},
        {"Line 7 token \"x\": unexpected character was found.", 7},
        {"fatal error: no binary code was generated", 0},
        {"Line : syntax error.", 0},
        {"Line 0: syntax error.", 0},
        {"Line 99999999999: syntax error.", 0},
        {"Line 3", 0},
        {"Lines 3: x", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(diagnosticLineOf(c.text), c.line) << c.text;
    }
}

// A stored window is shrunk to its screen if too large, then moved until it is whole on it: 1000
// becomes 1366 - 800 = 566 and 600 becomes 740 - 500 = 240. With too little of it on any present
// screen, 26 columns in the sliver case, there is no place at all and the caller must choose one.
TEST(WindowPlacement, StoredPlacesOnTheScreensThereAreNow) {
    const ScreenRect laptop = {0, 0, 1366, 740};
    const ScreenRect right = {1366, 0, 1920, 1050};
    const struct {
        const char *name;
        ScreenRect stored;
        std::vector<ScreenRect> screens;
        std::optional<ScreenRect> placed;
    } cases[] = {
        {"as stored", {100, 50, 800, 500}, {laptop}, ScreenRect{100, 50, 800, 500}},
        {"too large: shrunk", {0, 0, 1920, 1050}, {laptop}, ScreenRect{0, 0, 1366, 740}},
        {"partly off: moved on", {1000, 600, 800, 500}, {laptop}, ScreenRect{566, 240, 800, 500}},
        {"on the second screen",
         {1500, 100, 800, 500},
         {laptop, right},
         ScreenRect{1500, 100, 800, 500}},
        {"the second screen is gone", {1500, 100, 800, 500}, {laptop}, std::nullopt},
        {"a sliver left on screen", {1340, 100, 800, 500}, {laptop}, std::nullopt},
        {"no size", {100, 100, 0, 0}, {laptop}, std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<ScreenRect> placed = placeOnScreens(c.stored, c.screens);
        // Both must agree on having a place before the comparison below reads c.placed, which is
        // empty in the refused cases.
        ASSERT_EQ(placed.has_value(), c.placed.has_value()) << c.name;
        if (placed) {
            EXPECT_EQ(std::tie(placed->x, placed->y, placed->width, placed->height),
                      std::tie(c.placed->x, c.placed->y, c.placed->width, c.placed->height))
                << c.name;
        }
    }
}
