// kyrasm as a program: the case files under tests/asm carry their expectations inline
// (";> words", ";> err", ";> exit"), the rest are cases that need generated input.
#include "isa/isa.h"
#include "tests/support/run_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <sys/stat.h>

namespace {

// What one case file promises. The defaults stand for a file without markers: exit code 0, nothing
// on standard error and an image of zeros.
struct asm_expectation {
    std::string words; // expected image prefix, the rest of the 512 bytes zero
    std::string err;
    int exit_code = 0;
};

// A marker counts only at the very start of a line. Repeated words and err lines add up in their
// order, while a later exit line replaces an earlier one.
asm_expectation read_expectation(const std::string &source) {
    asm_expectation e;
    std::istringstream lines(source);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(";> words ", 0) == 0) {
            std::istringstream words(line.substr(9));
            std::string word;
            while (words >> word) {
                // The words are hexadecimal and go into the image high byte first: "2800" gives
                // the bytes 28 and 00.
                const unsigned value = static_cast<unsigned>(std::stoul(word, nullptr, 16));
                e.words += static_cast<char>(value >> 8);
                e.words += static_cast<char>(value & 0xFF);
            }
        } else if (line.rfind(";> err ", 0) == 0) {
            // getline() took the line end away. It is put back because standard error is compared
            // as a whole, line ends included.
            e.err += line.substr(7) + "\n";
        } else if (line.rfind(";> exit ", 0) == 0) {
            e.exit_code = std::stoi(line.substr(8));
        }
    }
    return e;
}

// Called while the parameterized tests are registered, so a new .asm file in the folder becomes a
// test with no change here. The order in which a directory is listed is unspecified, hence the
// sort.
std::vector<std::string> case_files() {
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(TEST_DATA_DIR "/asm")) {
        if (entry.path().extension() == ".asm") {
            files.push_back(entry.path().filename().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

class AssemblerCase : public testing::TestWithParam<std::string> {};

TEST_P(AssemblerCase, MatchesItsInlineExpectation) {
    const std::string source = std::string(TEST_DATA_DIR "/asm/") + GetParam();
    const asm_expectation expected = read_expectation(read_file(source));
    temp_dir dir;
    const std::string image = dir.file("out.bin");
    const process_result r = run_process({KYRASM_PATH, source, image});
    EXPECT_EQ(r.err, expected.err);
    EXPECT_EQ(r.exit_code, expected.exit_code);
    // The exit code decides what is checked of the target: a whole image on success, no file at
    // all on failure.
    if (expected.exit_code == 0) {
        std::string words = expected.words;
        // The padding makes the comparison cover the rest of the image too, so a stray byte after
        // the last expected word fails the case.
        words.resize(image_bytes, '\0');
        EXPECT_EQ(read_file(image), words);
    } else {
        EXPECT_FALSE(file_exists(image));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, AssemblerCase, testing::ValuesIn(case_files()),
                         [](const testing::TestParamInfo<std::string> &info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the four characters of ".asm" go and dashes are replaced:
                             // "a-b.asm" becomes "a_b".
                             std::string name = info.param.substr(0, info.param.size() - 4);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

std::string lines_of(const std::string &line, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += line + "\n";
    }
    return text;
}

// Takes both sides of the limit: 256 words fill the image exactly, and with two lines too many
// each of them must get its own message.
TEST(KyrasmProgram, ProgramLengthLimit) {
    const process_result full = run_process({KYRASM_PATH}, lines_of("RET", 256));
    EXPECT_EQ(full.exit_code, 0);
    EXPECT_EQ(full.out.size(), image_bytes);
    // Word 255 lies at bytes 510 and 511. The length 2 is given because a plain C string would end
    // before the zero byte.
    EXPECT_EQ(full.out.substr(510), std::string("\x28\x00", 2));

    const process_result over = run_process({KYRASM_PATH}, lines_of("RET", 258));
    EXPECT_EQ(over.exit_code, 9);
    EXPECT_EQ(over.err, "Line 257: maximum program length exceded.\n"
                        "Line 258: maximum program length exceded.\n"
                        "fatal error: no binary code was generated\n");
    EXPECT_EQ(over.out, "");
}

// Enough labels to grow the label index many times: every one is found with its own value, a
// name defined again keeps its first value, and the messages keep their order.
TEST(KyrasmProgram, ThousandsOfLabels) {
    std::string definitions, uses;
    for (int i = 0; i < 5000; ++i) {
        definitions += ".EQU L" + std::to_string(i) + " = " + std::to_string(i % 251) + "\n";
    }
    // One label in 25 gives 200 instructions, which stay below the limit of 256 words.
    for (int i = 0; i < 5000; i += 25) {
        uses += "LDI R1, L" + std::to_string(i) + "\n";
    }
    const process_result ok = run_process({KYRASM_PATH}, definitions + uses);
    ASSERT_EQ(ok.exit_code, 0) << ok.err;
    for (int i = 0; i < 200; ++i) {
        // The constant is the low byte of word i, hence the odd offset. For i = 11 the label is
        // L275 and byte 23 must be 275 % 251 = 24. The cast keeps values above 127 from turning
        // negative where char is signed.
        EXPECT_EQ(static_cast<unsigned char>(ok.out[2 * i + 1]), (25 * i) % 251) << i;
    }

    const process_result bad = run_process(
        {KYRASM_PATH}, definitions + ".EQU L17 = 99\n.EQU l4999 = 1\n" + uses + "JMP MISSING\n");
    EXPECT_EQ(bad.err, "Line 5001 token \"L17\": redefined label.\n"
                       "Line 5002 token \"L4999\": redefined label.\n"
                       "Line 5203 token \"MISSING\": undefined label.\n"
                       "fatal error: no binary code was generated\n");
}

// Tokens far longer than the scanner's buffer come through whole.
TEST(KyrasmProgram, TokensLongerThanTheBuffer) {
    // The second name is the first in capitals, the form in which the message must show it.
    const std::string name(300000, 'a'), upper(300000, 'A');
    const process_result r =
        run_process({KYRASM_PATH}, "RET ;" + std::string(300000, 'x') + "\n" + name + ": JMP " +
                                       name + "\nJMP " + name + "b\n");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.err, "Line 3 token \"" + upper +
                         "B\": undefined label.\n"
                         "fatal error: no binary code was generated\n");
}

TEST(KyrasmProgram, StandardInputToStandardOutput) {
    const process_result r = run_process({KYRASM_PATH}, "RET\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    // RET is the word 2800, so only the first byte of the image is not zero.
    std::string expected(image_bytes, '\0');
    expected[0] = '\x28';
    EXPECT_EQ(r.out, expected);
}

// Exit code 1 stands here for a source that cannot be opened, 2 for a target that cannot be opened
// or a source that cannot be read, and 7 for the syntax error in bad.asm.
TEST(KyrasmProgram, FileErrors) {
    temp_dir dir;
    write_file(dir.file("ok.asm"), "RET\n");
    write_file(dir.file("bad.asm"), "RET 5\n");
    write_file(dir.file("kept.bin"), "old");

    const process_result missing =
        run_process({KYRASM_PATH, dir.file("none.asm"), dir.file("a.bin")});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.err, "Can't open source file '" + dir.file("none.asm") + "'\n");
    EXPECT_FALSE(file_exists(dir.file("a.bin")));

    const std::string unwritable = dir.file("no/such/dir.bin");
    const process_result target = run_process({KYRASM_PATH, dir.file("ok.asm"), unwritable});
    EXPECT_EQ(target.exit_code, 2);
    EXPECT_EQ(target.err, "Can't open target file '" + unwritable + "' \n");

    // A failed assembly must leave a target that existed before as it was, rather than empty or
    // removed.
    const process_result failed =
        run_process({KYRASM_PATH, dir.file("bad.asm"), dir.file("kept.bin")});
    EXPECT_EQ(failed.exit_code, 7);
    EXPECT_EQ(read_file(dir.file("kept.bin")), "old");

    // The source is a directory: the expected message speaks of reading, not of opening, and no
    // target may appear.
    const process_result unreadable = run_process({KYRASM_PATH, dir.path(), dir.file("d.bin")});
    EXPECT_EQ(unreadable.exit_code, 2);
    EXPECT_EQ(unreadable.err, "Can't read source file '" + dir.path() + "'\n");
    EXPECT_FALSE(file_exists(dir.file("d.bin")));
}

TEST(KyrasmProgram, RefusesToWriteOverItsSource) {
    temp_dir dir;
    const std::string source = dir.file("s.asm");
    write_file(source, "RET\n");
    std::filesystem::create_symlink(source, dir.file("link.bin"));
    std::filesystem::create_hard_link(source, dir.file("hard.bin"));
    // Four names of one file: its own path, a symbolic link, a hard link and a path with a
    // needless "/./". Comparing the names as text would catch only the first.
    for (const std::string &target :
         {source, dir.file("link.bin"), dir.file("hard.bin"), dir.path() + "/./s.asm"}) {
        SCOPED_TRACE(target);
        const process_result r = run_process({KYRASM_PATH, source, target});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err, "Can't write target file '" + target + "' \n");
        EXPECT_EQ(read_file(source), "RET\n");
    }
}

// Opening /dev/full succeeds and writing to it fails for lack of space, so this failure shows up
// only once the image is written out.
TEST(KyrasmProgram, FullDiskIsReportedAsAFailure) {
    if (!file_exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    temp_dir dir;
    write_file(dir.file("ok.asm"), "RET\n");
    const process_result r = run_process({KYRASM_PATH, dir.file("ok.asm"), "/dev/full"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, "Can't write target file '/dev/full' \n");
}

TEST(KyrasmProgram, ArbitraryBytesNeverCrash) {
    // The first input has its length, 17, spelled out so that its three zero bytes are kept. The
    // others bring bytes that are not valid UTF-8, and numbers, names and runs of one character
    // far longer than any real source would have.
    const std::vector<std::string> inputs = {
        std::string("LDI R1, 5\0\0\0\nRET\n", 17),
        "\xff\xfe\xc3\x28\xe2\x82 RET \xf0\x9f\x98\x80\n",
        "LDI R1, " + std::string(100000, '9') + "\n",
        "JMP " + std::string(100000, 'a') + "\n",
        std::string(200000, '$') + "\n" + std::string(50000, '\n') + "0x" + std::string(70000, 'f'),
        "0b" + std::string(100000, '1') + "; " + std::string(100000, '\x01'),
    };
    for (const std::string &input : inputs) {
        const process_result r = run_process({KYRASM_PATH}, input);
        // Either outcome is fine for such input, as long as the program ends with one of its own
        // codes. Codes 1 and 2 are left out: these tests expect them for trouble with files, and
        // here the source comes from standard input.
        EXPECT_TRUE(r.exit_code == 0 || (r.exit_code >= 3 && r.exit_code <= 9)) << r.exit_code;
        // In a build with sanitizers their reports go to standard error and carry this word, so a
        // fault is caught even if the exit code looks ordinary.
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos);
    }
}

TEST(KyrasmProgram, MapGivesTheSourceLineOfEveryInstruction) {
    temp_dir dir;
    write_file(dir.file("p.asm"), "; comment\n"
                                  "\n"
                                  ".EQU ten = 10\n"
                                  "start: LDI R1, ten ; load\n"
                                  "\tADDI R1, 1\n"
                                  "; between\n"
                                  "\n"
                                  "loop: JMP loop\n"
                                  "RET"); // no line end at the end of the file
    const process_result r = run_process(
        {KYRASM_PATH, "--map", dir.file("p.map"), dir.file("p.asm"), dir.file("p.bin")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("p.map")), "00 4\n01 5\n02 8\n03 9\n");
    EXPECT_EQ(read_file(dir.file("p.bin")).size(), image_bytes);
}

TEST(KyrasmProgram, MapFailures) {
    temp_dir dir;
    write_file(dir.file("ok.asm"), "RET\n");
    write_file(dir.file("bad.asm"), "RET 5\n");

    // A source with errors must not leave a map behind either.
    const process_result failed =
        run_process({KYRASM_PATH, "--map", dir.file("bad.map"), dir.file("bad.asm")});
    EXPECT_EQ(failed.exit_code, 7);
    EXPECT_FALSE(file_exists(dir.file("bad.map")));

    const std::string unwritable = dir.file("no/such/dir.map");
    // The map has an exit code of its own, 10, apart from the 2 of an image that cannot be
    // written.
    const process_result map =
        run_process({KYRASM_PATH, "--map", unwritable, dir.file("ok.asm"), dir.file("ok.bin")});
    EXPECT_EQ(map.exit_code, 10);
    EXPECT_EQ(map.err, "Can't open map file '" + unwritable + "' \n");

    // The map may not replace the source or the image.
    for (const std::string &same : {dir.file("ok.asm"), dir.file("ok.bin")}) {
        // Read anew before each run, so the check does not depend on what the earlier run left in
        // ok.bin.
        const std::string before = read_file(same);
        const process_result r =
            run_process({KYRASM_PATH, "--map", same, dir.file("ok.asm"), dir.file("ok.bin")});
        EXPECT_EQ(r.exit_code, 10) << same;
        EXPECT_EQ(r.err, "Can't write map file '" + same + "' \n");
        EXPECT_EQ(read_file(same), before);
    }

    // With --map as the last argument there is no name to take, which must end in a message.
    const process_result missing = run_process({KYRASM_PATH, "--map"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.err, "Missing map file after --map\n");
}

// Faults found in the tools' handling of their files, one row each, through a shell: outputs that
// are the source or a standard stream, and sources that are no regular file. The files named in
// `intact` must keep their content, whatever the exit code.
TEST(KyrasmProgram, FaultTable) {
    temp_dir dir;
    const std::string source = "RET\n";
    write_file(dir.file("prog.asm"), source);
    // An ASSERT, because the rows below need this image both as input and as the content to
    // compare with.
    ASSERT_EQ(run_process({KYRASM_PATH, dir.file("prog.asm"), dir.file("kept.bin")}).exit_code, 0);
    const std::string image = read_file(dir.file("kept.bin"));
    ASSERT_EQ(mkfifo(dir.file("fifo.asm").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.asm"));
    const std::string listing = "RET\nSTOP\n";
    write_file(dir.file("old.lst"), listing);
    // Two more bytes make a 257th word, one past the program limit.
    write_file(dir.file("long.bin"), image + std::string(2, '\0'));
    std::string messages, errors; // a warning, a syntax error: one more line than are reported
    for (int line = 0; line < 1001; ++line) {
        messages += "@\n";
        errors += "RET 5\n";
    }
    write_file(dir.file("messages.asm"), messages);
    write_file(dir.file("errors.asm"), errors);
    // A name in an `intact` list has to be a key here, since at() throws for one that is missing.
    const std::map<std::string, std::string> kept = {
        {"prog.asm", source}, {"kept.bin", image}, {"old.lst", listing}};
    // The count of lines on standard error, then the last two of them.
    const std::string count_and_last =
        " 2> all.err; c=$?; grep -c . all.err >&2; tail -n 2 all.err >&2; exit $c";
    // This line comes on top of the 1000 messages. The warnings therefore give 1001 lines in all,
    // and the errors 1002, with the fatal error as the last.
    const std::string too_many = "too many messages: only the first 1000 are reported\n";
    // `err` is compared in full and includes what the shell commands of a row send to standard
    // error. Some rows use that to report a line count or a file's permissions.
    struct fault_case {
        std::string command; // $K is kyrasm, $D kyrdis, in the test's folder
        int exit_code;
        std::string err;
        std::vector<const char *> intact;
    };
    // Rows run in order in one folder, so one may meet files left by another. Those that check a
    // redirected output use >> or 1<>, since a plain > would empty the file before the tool
    // starts. Where more commands follow, the tool's status is saved in c first, because each
    // command replaces $?. In the row with exit 99, the final 10 comes from the shell: the tool
    // failed, yet new.bin is not empty.
    const fault_case cases[] = {
        {"$K --map prog.asm < prog.asm > out.bin",
         10,
         "Can't write map file 'prog.asm' \n",
         {"prog.asm"}},
        {"$K --map /proc/self/fd/0 < prog.asm > out.bin",
         10,
         "Can't write map file '/proc/self/fd/0' \n",
         {"prog.asm"}},
        {"$K --map /dev/stdout prog.asm >> kept.bin",
         10,
         "Can't write map file '/dev/stdout' \n",
         {"prog.asm", "kept.bin"}},
        {"$K --map kept.bin prog.asm >> kept.bin",
         10,
         "Can't write map file 'kept.bin' \n",
         {"kept.bin"}},
        {"$K --map new.map prog.asm /dev/stdin < prog.asm",
         2,
         "Can't write target file '/dev/stdin' \n",
         {"prog.asm"}},
        {"$K prog.asm kept.bin >> kept.bin",
         2,
         "Can't write target file 'kept.bin' \n",
         {"kept.bin"}},
        {"$D kept.bin /dev/stdin < kept.bin",
         2,
         "Can't write target file '/dev/stdin' \n",
         {"kept.bin"}},
        {"$D kept.bin /proc/self/fd/1 >> kept.bin",
         2,
         "Can't write target file '/proc/self/fd/1' \n",
         {"kept.bin"}},
        // A FIFO with no writer would hold the open for ever, a device the read.
        {"timeout 10 $K fifo.asm out.bin", 1, "Can't open source file 'fifo.asm'\n", {}},
        {"timeout 10 $K zero.asm out.bin", 1, "Can't open source file 'zero.asm'\n", {}},
        // The image was written: the map's own code says that only the map is missing.
        {"$K --map none/p.map prog.asm new.bin && exit 99; test -s new.bin && exit 10",
         10,
         "Can't open map file 'none/p.map' \n",
         {}},
        // Devices take any number of writers.
        {"$K --map /dev/null prog.asm > /dev/null", 0, "", {}},
        // Standard output that is the input, to append or to write over.
        {"$K prog.asm >> prog.asm",
         2,
         "Can't write target file 'standard output' \n",
         {"prog.asm"}},
        {"$K < prog.asm >> prog.asm",
         2,
         "Can't write target file 'standard output' \n",
         {"prog.asm"}},
        {"$D kept.bin >> kept.bin",
         2,
         "Can't write target file 'standard output' \n",
         {"kept.bin"}},
        {"$D < kept.bin 1<> kept.bin",
         2,
         "Can't write target file 'standard output' \n",
         {"kept.bin"}},
        // A write that fails part-way keeps the old file, and leaves no new one behind.
        {"ulimit -f 0; $K prog.asm kept.bin",
         2,
         "Can't write target file 'kept.bin' \n",
         {"kept.bin"}},
        {"ulimit -f 0; $K --map old.lst prog.asm /dev/null",
         10,
         "Can't write map file 'old.lst' \n",
         {"old.lst"}},
        {"ulimit -f 0; $D kept.bin old.lst",
         2,
         "Can't write target file 'old.lst' \n",
         {"old.lst"}},
        {"$K prog.asm >&-", 2, "Can't write target file 'standard output' \n", {}},
        // The new file takes the old one's place as an open for writing would: through a link,
        // with the old file's permissions.
        {"cp kept.bin mine.bin && chmod 604 mine.bin && ln -s mine.bin via.bin && $K prog.asm "
         "via.bin; c=$?; test -L via.bin && stat -c %a mine.bin >&2; exit $c",
         0,
         "604\n",
         {}},
        // kyrdis reads the whole image before it writes: an unreadable one keeps the old listing,
        // one that never ends is refused before it is read.
        {"$D . old.lst", 1, "Can't read source file '.'\n", {"old.lst"}},
        {"timeout 10 $D fifo.asm old.lst", 1, "Can't open source file 'fifo.asm'\n", {"old.lst"}},
        {"timeout 10 $D zero.asm old.lst", 1, "Can't open source file 'zero.asm'\n", {"old.lst"}},
        // One word too many: the 256 before it are the listing all the same.
        {"$D long.bin out.lst; c=$?; grep -c . out.lst >&2; exit $c",
         3,
         "Maximum_program_length exceded\n256\n",
         {}},
        // After 1,000 messages one line says the rest are not shown; the exit code stays.
        {"$K messages.asm new.bin" + count_and_last,
         0,
         "1001\nLine 1000 token \"@\": unexpected character was ignored.\n" + too_many,
         {}},
        {"$K errors.asm kept.bin" + count_and_last,
         7,
         "1002\n" + too_many + "fatal error: no binary code was generated\n",
         {"kept.bin"}},
    };
    for (const fault_case &c : cases) {
        SCOPED_TRACE(c.command);
        // Starts each row without the out.bin of an earlier one; a file that is not there is no
        // problem.
        std::remove(dir.file("out.bin").c_str());
        // Changing into the folder first lets the rows use bare file names, so the expected
        // messages need no temporary path.
        const process_result r = run_process(
            {"/bin/sh", "-c",
             "cd '" + dir.path() + "' && K='" KYRASM_PATH "' D='" KYRDIS_PATH "' && " + c.command});
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.err, c.err);
        for (const char *name : c.intact) {
            EXPECT_EQ(read_file(dir.file(name)), kept.at(name)) << name;
        }
        // One row asks for new.map along with a target that is refused. The map must not be
        // created in that case, so the refusal has to come before any output.
        EXPECT_FALSE(file_exists(dir.file("new.map")));
        // No row may leave a .tmp file behind, least of all those whose write fails because of the
        // file size limit.
        for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
        }
    }
}

// Only the program's name is looked for, so the help text can be reworded freely.
TEST(KyrasmProgram, HelpAndVersion) {
    for (const char *flag : {"-h", "--help", "--version"}) {
        const process_result r = run_process({KYRASM_PATH, flag});
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_NE(r.out.find("kyrasm"), std::string::npos);
    }
}

// A random image of defined words whose unused bits are zero.
std::string random_program(std::mt19937 &random) {
    // Opcodes without a nemonic are left out, so that the image holds defined words only.
    std::vector<unsigned> assigned;
    for (unsigned op = 0; op < opcode_count; ++op) {
        if (nemonics[op] != nullptr) {
            assigned.push_back(op);
        }
    }
    std::string image;
    for (unsigned i = 0; i < program_words; ++i) {
        const unsigned op = assigned[random() % assigned.size()];
        const operand_form form = operand_forms[op];
        const auto uses = [&](operand_part p) { return form.first == p || form.second == p; };
        // Fields that the operand form does not use stay zero. The listing has no place for them,
        // so a bit set there would be lost on the way back and the images would differ.
        unsigned ra = uses(operand_part::reg_a) ? random() % 8 : 0;
        // For BR this argument is drawn again from 0 to 3, whatever the form gave above.
        if (op == OP_BR) {
            ra = random() % 4;
        }
        unsigned low = 0;
        if (uses(operand_part::byte_k)) {
            low = random() % 256;
        } else if (uses(operand_part::reg_b) || uses(operand_part::reg_b_indirect)) {
            low = random() % 8;
        }
        image += static_cast<char>(encode_high(op, ra));
        image += static_cast<char>(low);
    }
    return image;
}

TEST(RoundTrip, DisassembledImagesAssembleToThemselves) {
    // The fixed seed and the plain use of the generator give the same images on every run, so a
    // failure can be repeated.
    std::mt19937 random(20261215);
    for (int round = 0; round < 20; ++round) {
        const std::string image = random_program(random);
        const process_result listing = run_process({KYRDIS_PATH}, image);
        ASSERT_EQ(listing.exit_code, 0);
        // The listing goes back in unchanged, so whatever kyrdis prints must be source that kyrasm
        // accepts. The ASSERTs end the test at the first bad round and print the message or
        // listing that belongs to it.
        const process_result again = run_process({KYRASM_PATH}, listing.out);
        ASSERT_EQ(again.exit_code, 0) << again.err;
        ASSERT_EQ(again.out, image) << listing.out;
    }
}

} // namespace
