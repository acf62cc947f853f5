// kyrrun grading an assignment: test files good and bad, the reports read back by clients that
// nobody here wrote (junitparser and xmllint, jsonschema, Python's csv), and the waveform read
// back through GTKWave's converters against the trace of the same program.
#include "isa/isa.h"
#include "sim/microcode.h"
#include "tests/support/kyrrun_process.h"
#include "tests/support/run_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

namespace {

using args = std::vector<std::string>;

// Gives the command line as one string for SCOPED_TRACE, so that a failure inside a loop over a
// table tells which call it belongs to. Each argument is followed by a space and nothing is
// quoted: the text is for reading, not for running again.
std::string call_text(const args &arguments) {
    std::string text;
    for (const std::string &a : arguments) {
        text += a + " ";
    }
    return text;
}

// M[$10] times 7 into R3 and the display; the switches into R5.
const char *const multiplies = "        LDS R1, $10\n        LDS R5, $80\n        LDI R2, 7\n"
                               "        LDI R3, 0\n        LDI R4, 0\n        LDI R6, 1\n"
                               "loop:   CP R1, R4\n        BREQ done\n        ADD R3, R2\n"
                               "        SUB R1, R6\n        JMP loop\n"
                               "done:   STS $82, R3\n        STOP\n";
// The same, but a zero gives 7.
const char *const zero_gives_seven = "        LDS R1, $10\n        LDS R5, $80\n"
                                     "        LDI R2, 7\n        LDI R3, 0\n        LDI R4, 0\n"
                                     "        LDI R6, 1\n        CP R1, R4\n        BREQ seven\n"
                                     "loop:   CP R1, R4\n        BREQ done\n        ADD R3, R2\n"
                                     "        SUB R1, R6\n        JMP loop\n"
                                     "seven:  LDI R3, 7\n"
                                     "done:   STS $82, R3\n        STOP\n";

// The cases are worth 2, 0.5 and, with no points given, 1, hence the 3.5 in the wanted reports.
// The sw at the top holds for cases without their own: R5 is 5 in the first and 3 (0b11) in the
// second. The third takes its factor from data.bin, where cell $10 holds 2, so R3 must be 14
// ($0E). Changing a case here changes the wanted texts of several tests.
const char *const assignment_text = "title = \"Práctica 3: multiplicar\"\n"
                                    "max_cycles = 2000\n"
                                    "sw = 5\n"
                                    "[[case]]\n"
                                    "name = \"6 × 7 «ñ»\"\n"
                                    "points = 2\n"
                                    "data_cells = { \"$10\" = 6 }\n"
                                    "expect = { R3 = 42, \"M[$82]\" = \"$2A\", R5 = 5 }\n"
                                    "[[case]]\n"
                                    "name = \"0 x 7\"\n"
                                    "points = 0.5\n"
                                    "sw = \"0b11\"\n"
                                    "data_cells = { \"$10\" = 0 }\n"
                                    "expect = { R3 = 0, R5 = 3 }\n"
                                    "[[case]]\n"
                                    "name = \"from a file\"\n"
                                    "data = \"data.bin\"\n"
                                    "expect = { R3 = \"0x0E\" }\n";

// Each test gets its own folder, filled by SetUp with five programs, one data file and the test
// file. The programs cover the outcomes the tests need: right, wrong for a zero only, never
// stopping, and not assembling.
class Grading : public testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(dir.file("sub"));
        write_file(dir.file("good.asm"), multiplies);
        write_file(dir.file("zero.asm"), zero_gives_seven);
        write_file(dir.file("loops.asm"), "loop: JMP loop\n");
        write_file(dir.file("broken.asm"), "LDI R9, 1\n");
        // The name holds the characters that XML must escape (&, <, >, the quote) and those that
        // make CSV quote a field (the comma and the quote).
        write_file(dir.file("a&b \"c\", <d>.asm"), multiplies);
        // Beside the test file, and found there whatever the folder kyrrun starts in.
        write_file(dir.file("sub/data.bin"), std::string(16, '\0') + "\x02");
        // The test file sits in sub/ and names its data file without a folder, so a kyrrun that
        // looked for data.bin in its own working folder would miss it.
        tests = dir.file("sub/p3.toml");
        write_file(tests, assignment_text);
    }
    // Every call writes the same t.toml, so a path returned earlier then leads to the newer text.
    // Run kyrrun on one text before asking for the next.
    std::string tests_file(const std::string &text) {
        write_file(dir.file("t.toml"), text);
        return dir.file("t.toml");
    }
    // Declared before any path is built from it: SetUp asks it for every file name, and tests hold
    // paths inside it.
    temp_dir dir;
    std::string tests;
};

// Runs each row of the table in a kyrrun process of its own. The exit code is 0 when every case
// passes, 1 for a wrong value, 2 for a program cut off by the cycle limit and 3 for one that does
// not assemble; the row with three programs gives 3 although one of them passes.
TEST_F(Grading, GoodFilesScoreEveryProgram) {
    // It sets no points, max_cycles or sw, so what a run uses for them comes from the defaults or
    // from the command line.
    const std::string minimal = "[[case]]\nname = \"one\"\nexpect = { R3 = 0 }\n";
    struct good_case {
        std::string toml; // empty: the assignment above
        args programs;    // in the test's folder
        args options;
        int exit_code;
        std::vector<std::string> lines; // each starts a line of standard output; "P": the folder
    };
    // The wanted scores follow from the points: zero.asm loses only the 0.5 of the case with a
    // zero, 3.5 - 0.5 = 3, while loops.asm loses everything. In the last row the expect at the top
    // serves case a, which also takes 9 from --sw; case b replaces both with 1.
    const good_case cases[] = {
        {"", {"good.asm"}, {}, 0, {"P/good.asm: 3.5 of 3.5 points (passed)"}},
        {"",
         {"zero.asm"},
         {},
         1,
         {"P/zero.asm [0 x 7]: stopped after ", "  expect R3=0: FAILED (got 7)",
          "P/zero.asm: 3 of 3.5 points (failed)"}},
        {"",
         {"loops.asm"},
         {},
         2,
         {"P/loops.asm [0 x 7]: cycle-limit after 2000 cycles",
          "P/loops.asm: 0 of 3.5 points (failed)"}},
        {"", {"broken.asm"}, {}, 3, {"P/broken.asm: 0 of 3.5 points (error)"}},
        {"",
         {"good.asm", "zero.asm", "broken.asm"},
         {},
         3,
         {"P/good.asm: 3.5 of 3.5 points (passed)", "P/zero.asm: 3 of 3.5 points (failed)",
          "P/broken.asm: 0 of 3.5 points (error)"}},
        // The command line's settings are the defaults; points default to 1.
        {minimal,
         {"loops.asm"},
         {"--max-cycles", "50"},
         2,
         {"P/loops.asm [one]: cycle-limit after 50 cycles", "P/loops.asm: 0 of 1 points (failed)"}},
        {"max_cycles = 60\n" + minimal,
         {"loops.asm"},
         {"--max-cycles", "50"},
         2,
         {"P/loops.asm [one]: cycle-limit after 60 cycles"}},
        {"expect = { R5 = 9 }\n[[case]]\nname = \"a\"\n[[case]]\nname = \"b\"\nsw = 1\n"
         "expect = { R5 = 1 }\n",
         {"good.asm"},
         {"--sw", "9"},
         0,
         {"P/good.asm: 2 of 2 points (passed)"}},
    };
    for (const good_case &c : cases) {
        args arguments = {"--tests", c.toml.empty() ? tests : tests_file(c.toml)};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        for (const std::string &program : c.programs) {
            arguments.push_back(dir.file(program));
        }
        const process_result r = kyrrun(arguments);
        SCOPED_TRACE(call_text(arguments) + "\n" + c.toml);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
        for (const std::string &line : c.lines) {
            // Only the letter P is dropped and the slash after it stays, so "P/good.asm" becomes
            // the folder's path followed by "/good.asm". A wanted line that really began with P
            // could not be written in this table.
            const std::string wanted = line[0] == 'P' ? dir.path() + line.substr(1) : line;
            // The newline put before both texts ties the match to the start of a line, the first
            // line of the output included. The end is left open, so a row may stop before a cycle
            // count that it does not want to fix.
            EXPECT_NE(("\n" + r.out).find("\n" + wanted), std::string::npos) << wanted << "\n"
                                                                             << r.out;
        }
    }
}

// A wrong file runs nothing and writes no report: the message names the file and the line.
TEST_F(Grading, BadFilesAreUsageErrorsWithTheirLine) {
    const std::string case_head = "[[case]]\nname = \"c\"\n";
    const std::string expects = "expect = { R3 = 1 }\n";
    const std::pair<std::string, std::string> cases[] = {
        {"titel = \"x\"\n" + case_head + expects, ":1: unknown key 'titel' (known: title, case,"},
        {case_head + "point = 2\n" + expects, ":3: unknown key 'point' (known: name, points,"},
        {"[[case]]\npoints = 1\n" + expects, ":1: a case without a name"},
        {"[[case]]\nname = \"\"\n" + expects, ":2: name takes a text that is not empty"},
        {"[[case]]\nname = 7\n" + expects, ":2: name takes a text"},
        {case_head + expects + case_head + expects, ":5: a second case named 'c'"},
        {case_head + "sw = 256\n" + expects, ":3: sw needs a number from 0 to 255, not '256'"},
        {case_head + "btn = true\n" + expects, ":3: btn takes a number or a text"},
        {case_head + "max_cycles = -1\n" + expects, ":3: max_cycles needs a number, not '-1'"},
        {"max_cycles = \"many\"\n" + case_head + expects, ":1: max_cycles needs a number"},
        {case_head + "expect = { R9 = 1 }\n", ":3: expect: unknown name 'R9'"},
        {case_head + "expect = { \"M[$82]\" = 300 }\n",
         ":3: expect: M[$82] takes a value from 0 to 255, not '300'"},
        {case_head + "expect = { Z = 2 }\n", ":3: expect: Z takes a value from 0 to 1"},
        {case_head + "expect = { R1 = 1.5 }\n", ":3: expect: R1 takes a number or a text"},
        {case_head + "expect = 42\n", ":3: expect takes a table of NAME = VALUE"},
        {case_head + "expect = {}\n", ":3: expect takes a table"},
        {case_head, ":1: case 'c' expects nothing"},
        {case_head + "points = -1\n" + expects, ":3: points takes a number from 0 up"},
        {case_head + "points = \"2\"\n" + expects, ":3: points takes a number from 0 up"},
        {case_head + "data_cells = { \"$100\" = 1 }\n" + expects,
         ":3: data_cells: no data memory cell '$100'"},
        {case_head + "data_cells = { \"$10\" = 256 }\n" + expects,
         ":3: data_cells: cell '$10' takes a value from 0 to 255"},
        {case_head + "data_cells = 5\n" + expects, ":3: data_cells takes a table"},
        {"data_cells = { \"$10\" = -1 }\n" + case_head + "data_cells = {}\n" + expects,
         ":1: data_cells: cell '$10' takes a value from 0 to 255"},
        {case_head + "data = \"none.bin\"\n" + expects, ":3: cannot read the data file '"},
        {case_head + "data = 5\n" + expects, ":3: data takes a file name"},
        {"title = 3\n" + case_head + expects, ":1: title takes a text"},
        {"title = \"x\"\n", ":1: no cases: each one is a [[case]] table"},
        {"case = 3\n", ":1: no cases"},
        {"title = \"x\"\n[[case]\n", ":2: "},   // the parser's own message
        {case_head + "name = \"d\"\n", ":3: "}, // a key given twice
    };
    // One path serves all the rows and is checked after each, so the first row that writes a
    // report despite its error is the one that fails.
    const std::string report = dir.file("report.xml");
    for (const auto &[text, message] : cases) {
        const std::string file = tests_file(text);
        const process_result r = kyrrun({"--tests", file, "--junit", report, dir.file("good.asm")});
        SCOPED_TRACE(text);
        EXPECT_EQ(r.exit_code, 64) << r.out << r.err;
        EXPECT_EQ(r.out, "");
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // for a prefix. The message must open with the program's name, the file and the line,
        // while the rest of its wording may go on beyond the text in the table.
        EXPECT_EQ(r.err.rfind("kyrrun: " + file + message, 0), 0u) << r.err;
        EXPECT_FALSE(file_exists(report));
    }
}

// Every row must be refused with the usage code 64 before anything is written. Some rows point an
// output at one of the inputs, so a check made too late would destroy the student's program or the
// teacher's tests; the files are compared afterwards for that reason.
TEST_F(Grading, OptionsThatCannotGoTogether) {
    // The full ending is wanted only in the rows where outputs and inputs collide; the other rows
    // look for a part of their message.
    const std::string refused = "; nothing was written\n";
    const std::string good = dir.file("good.asm"), zero = dir.file("zero.asm");
    // A case that sets btn, for the row that pairs it with --device: the refusal depends on the
    // content of the test file and not on the options alone.
    const std::string sets_inputs = dir.file("inputs.toml");
    write_file(sets_inputs, "[[case]]\nname = \"c\"\nbtn = 1\nexpect = { R3 = 1 }\n");
    const std::pair<args, std::string> cases[] = {
        {{"--junit", "r.xml", good}, "--junit reports the cases of a test file"},
        {{"--csv", "r.csv", good}, "--csv reports the cases of a test file"},
        {{"--tests", tests, "--gradescope", "r.json", good, zero}, "one submission"},
        {{"--vcd", "w.vcd", good, zero}, "--vcd writes the waveform of one run"},
        {{"--tests", tests, "--vcd", "w.vcd", good}, "--vcd writes the waveform of one run"},
        {{"--tests", tests, "--trace", "t.jsonl", good}, "--trace follows one run at a time"},
        {{"--tests", dir.file("none.toml"), good}, "cannot read the test file"},
        {{"--tests", dir.path(), good}, "cannot read the test file"},
        {{"--tests", sets_inputs, "--device", "/dev/null", good}, "sets sw or btn"},
        // No output lands on an input, nor two outputs on one file, even one still to be made.
        {{"--vcd", good, good},
         "kyrrun: --vcd '" + good + "' is the program '" + good + "'" + refused},
        {{"--tests", tests, "--csv", tests, good},
         "kyrrun: --csv '" + tests + "' is the test file '" + tests + "'" + refused},
        {{"--tests", tests, "--junit", dir.file("sub/data.bin"), good},
         "kyrrun: --junit '" + dir.file("sub/data.bin") + "' is the data file '" +
             dir.file("sub/data.bin") + "'" + refused},
        {{"--tests", tests, "--junit", "same", "--csv", "same", good},
         "kyrrun: --csv 'same' is also --junit 'same'" + refused},
        {{"--tests", tests, "--junit", "same", "--csv", "./same", good},
         "kyrrun: --csv './same' is also --junit 'same'" + refused},
    };
    // Read before the loop, since the rows hand these two files to kyrrun as outputs.
    const std::string program_before = read_file(good), tests_before = read_file(tests);
    for (const auto &[arguments, message] : cases) {
        const process_result r = kyrrun(arguments);
        SCOPED_TRACE(call_text(arguments));
        EXPECT_EQ(r.exit_code, 64) << r.out << r.err;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
    EXPECT_EQ(read_file(good), program_before);
    EXPECT_EQ(read_file(tests), tests_before);
    // The two spellings "same" and "./same" name one file that does not exist yet, so the
    // collision has to be found from the paths. The name is relative and is therefore looked for
    // in the working folder, not in dir.
    EXPECT_FALSE(file_exists("same"));
}

// Runs the Python script that reads a report with the client's library and prints what it
// understood as plain text. The first argument picks the format, the second is the report, and
// JUnit and Gradescope add a schema. Callers check the exit code before they compare the output,
// as the script's errors explain a failure better than a difference in text.
process_result read_back(const args &arguments) {
    args argv = {"/usr/bin/python3", TEST_DATA_DIR "/grading/read_reports.py"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_process(argv);
}

// Each report as its client reads it, for a class of four: one right, one wrong in one case,
// one that never stops, one that does not assemble; and one whose name needs quoting.
TEST_F(Grading, ReportsAsTheirClientsReadThem) {
    // The reports get a folder to themselves, so that the listing at the end of the test can show
    // that nothing else was left there.
    const std::string junit = dir.file("out/r.xml"), csv = dir.file("out/r.csv");
    std::filesystem::create_directory(dir.file("out"));
    // The wanted JUnit and CSV texts below list the programs in this same order.
    const args programs = {dir.file("good.asm"), dir.file("zero.asm"), dir.file("loops.asm"),
                           dir.file("broken.asm"), dir.file("a&b \"c\", <d>.asm")};
    args arguments = {"--tests", tests, "--junit", junit, "--csv", csv};
    arguments.insert(arguments.end(), programs.begin(), programs.end());
    const process_result r = kyrrun(arguments);
    EXPECT_EQ(r.exit_code, 3) << r.err;
    // The assembler alone on the same file supplies the messages and the code that the reports
    // must carry, so its wording can change without touching this test.
    const process_result assembler = run_process({KYRASM_PATH, dir.file("broken.asm")});
    // With a code of 0 the file would have assembled, and the not-run text built from this result
    // would mean nothing.
    ASSERT_NE(assembler.exit_code, 0);
    EXPECT_NE(r.err.find(assembler.err), std::string::npos) << r.err;

    const process_result read_junit =
        read_back({"junit", junit, TEST_DATA_DIR "/grading/junit.xsd"});
    ASSERT_EQ(read_junit.exit_code, 0) << read_junit.err;
    // junitparser's reading: a result's type and message, then its text line by line.
    const auto result = [](const std::string &kind, const std::string &message,
                           const std::string &text) {
        // The first line holds the kind and the message, and each line of the text follows with
        // four spaces before it. An empty text adds nothing.
        std::string out = kind + " " + message + "\n";
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            out += "    " + line + "\n";
        }
        return out;
    };
    // The count of tests is fixed at 3 because each program is a suite and the assignment has
    // three cases; a program that does not assemble still reports all three, as errors.
    const auto suite = [&](const std::string &program, const std::string &counts) {
        return "suite " + dir.file(program) + " tests=3 " + counts + "\n";
    };
    const std::string a = "  6 × 7 «ñ»: ", b = "  0 x 7: ", c = "  from a file: ";
    const std::string limit = "did not stop within 2000 cycles";
    // The same text serves the three cases of broken.asm: the assembler refuses the program once,
    // and no case of it can run.
    const std::string not_run =
        result("error not-run:",
               "'" + dir.file("broken.asm") + "' does not assemble (kyrasm code " +
                   std::to_string(assembler.exit_code) + ")",
               assembler.err);
    const std::string all_pass = a + "passed\n" + b + "passed\n" + c + "passed\n";
    // A case cut off by the limit lists the limit first and then each value that is wrong.
    // loops.asm leaves every register at 0, so its second case names R5 but not R3, whose expected
    // 0 happens to be there. Reaching the right value does not save the case: all three count as
    // failures.
    EXPECT_EQ(
        read_junit.out,
        suite("good.asm", "failures=0 errors=0") + all_pass +
            suite("zero.asm", "failures=1 errors=0") + a + "passed\n" + b +
            result("failure expectation:", "R3: expected 0 ($00), found 7 ($07)",
                   "R3: expected 0 ($00), found 7 ($07)") +
            c + "passed\n" + suite("loops.asm", "failures=3 errors=0") + a +
            result("failure cycle-limit:", limit,
                   limit + "\nR3: expected 42 ($2A), found 0 ($00)\n"
                           "M[$82]: expected 42 ($2A), found 0 ($00)\n"
                           "R5: expected 5 ($05), found 0 ($00)") +
            b +
            result("failure cycle-limit:", limit, limit + "\nR5: expected 3 ($03), found 0 ($00)") +
            c +
            result("failure cycle-limit:", limit,
                   limit + "\nR3: expected 14 ($0E), found 0 ($00)") +
            suite("broken.asm", "failures=0 errors=3") + a + not_run + b + not_run + c + not_run +
            suite("a&b \"c\", <d>.asm", "failures=0 errors=0") + all_pass);

    const process_result read_csv = read_back({"csv", csv});
    ASSERT_EQ(read_csv.exit_code, 0) << read_csv.err;
    // The columns are the cases in the order of the test file, then the total and the status.
    // Points are written without needless decimals, 2 and 0.5, and a program that could not run
    // has zeros and the status error, not empty cells.
    EXPECT_EQ(read_csv.out, "program | 6 × 7 «ñ» | 0 x 7 | from a file | total | status\n" +
                                dir.file("good.asm") + " | 2 | 0.5 | 1 | 3.5 | passed\n" +
                                dir.file("zero.asm") + " | 2 | 0 | 1 | 3 | failed\n" +
                                dir.file("loops.asm") + " | 0 | 0 | 0 | 0 | failed\n" +
                                dir.file("broken.asm") + " | 0 | 0 | 0 | 0 | error\n" +
                                dir.file("a&b \"c\", <d>.asm") + " | 2 | 0.5 | 1 | 3.5 | passed\n");

    const std::string schema = TEST_DATA_DIR "/grading/gradescope-results.schema.json";
    const std::string results = dir.file("out/results.json");
    // One kyrrun call per program, since --gradescope takes a single submission. For broken.asm
    // only the score line is given here; the assembler's messages are looked for in the file
    // itself.
    const std::pair<std::string, std::string> submissions[] = {
        {"zero.asm", "score 3 of 3.5\n"
                     "output 'Práctica 3: multiplicar: " +
                         dir.file("zero.asm") +
                         ": 3 of 3.5 points'\n"
                         "  6 × 7 «ñ»: passed 2 of 2: 'ok'\n"
                         "  0 x 7: failed 0 of 0.5: 'R3: expected 0 ($00), found 7 ($07)\\n'\n"
                         "  from a file: passed 1 of 1: 'ok'\n"},
        {"broken.asm", "score 0 of 3.5\n"},
    };
    for (const auto &[program, wanted] : submissions) {
        const process_result graded =
            kyrrun({"--tests", tests, "--gradescope", results, dir.file(program)});
        // Neither submission passes every case, so a code of 0 would be wrong for both, yet the
        // results file must be written all the same.
        EXPECT_NE(graded.exit_code, 0);
        const process_result read_results = read_back({"gradescope", results, schema});
        ASSERT_EQ(read_results.exit_code, 0) << read_results.err;
        // Compares only as much as the table gives, which lets the broken.asm row stop after its
        // score.
        EXPECT_EQ(read_results.out.substr(0, wanted.size()), wanted);
        if (program == "broken.asm") { // the whole output carries the assembler's messages
            EXPECT_NE(read_file(results).find("Line 1"), std::string::npos);
        }
    }
    // Nothing but the reports is left beside them: each temporary file was renamed.
    std::vector<std::string> left;
    for (const auto &entry : std::filesystem::directory_iterator(dir.file("out"))) {
        left.push_back(entry.path().filename().string());
    }
    // The directory iterator gives its entries in no fixed order, so they are sorted before the
    // comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"r.csv", "r.xml", "results.json"}));

    // JSON Lines: one per program and case, with the case's result.
    const process_result json = kyrrun({"--tests", tests, "--json", dir.file("zero.asm")});
    // Each record ends its line, so one program with three cases gives three newlines; a newline
    // left raw inside a string would raise the count.
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 3);
    // The status tells how the run ended and passed tells whether the values were right: this
    // program stops normally and still scores 0 of 0.5.
    EXPECT_NE(json.out.find("\"case\":\"0 x 7\",\"points\":0.5,\"score\":0,\"passed\":false,"
                            "\"status\":\"stopped\""),
              std::string::npos)
        << json.out;
}

// A name's control characters are written out in the score line and the spreadsheet, as in
// the text report: a submission's name cannot clear the grader's terminal nor forge a row.
TEST_F(Grading, ControlCharactersOfNamesAreWrittenOut) {
    // The name carries an escape sequence that clears a terminal and a newline that would start a
    // row of its own in the CSV.
    const std::string forged = dir.file("x\x1b[2J\ny.asm");
    write_file(forged, multiplies);
    // The doubled backslashes leave the escapes for the TOML parser, which turns them into a real
    // tab and the control character U+0085. The report must then write them back as visible text.
    const std::string file =
        tests_file("[[case]]\nname = \"a\\tb\\u0085c\"\ndata_cells = { \"$10\" = 6 }\n"
                   "expect = { R3 = 42 }\n");
    const std::string csv = dir.file("r.csv");
    const process_result r = kyrrun({"--tests", file, "--csv", csv, forged});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The name as every report must show it, with the backslash, the x and the n as ordinary
    // characters.
    const std::string shown = dir.file("x\\x1b[2J\\ny.asm");
    EXPECT_NE(r.out.find(shown + " [a\\tb\\u0085c]: stopped"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n" + shown + ": 1 of 1 points (passed)\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    // The whole file is compared: the UTF-8 byte order mark, lines ended by CR LF, and exactly one
    // row after the header. The written-out names hold no raw control character that could break a
    // row.
    EXPECT_EQ(read_file(csv),
              "\xEF\xBB\xBFprogram,a\\tb\\u0085c,total,status\r\n" + shown + ",1,1,passed\r\n");
}

TEST_F(Grading, ReportThatCannotBeWritten) {
    // The folder is never created, and kyrrun is expected to report that instead of making it. The
    // program itself passes, so the 74 can come only from the failed write.
    const std::string nowhere = dir.file("no-folder/r.xml");
    const process_result r = kyrrun({"--tests", tests, "--junit", nowhere, dir.file("good.asm")});
    EXPECT_EQ(r.exit_code, 74);
    EXPECT_NE(r.err.find("kyrrun: cannot write the JUnit report to " + nowhere + ": "),
              std::string::npos)
        << r.err;
    const process_result vcd = kyrrun({"--vcd", nowhere, dir.file("good.asm")});
    EXPECT_EQ(vcd.exit_code, 74);
    EXPECT_NE(vcd.err.find("kyrrun: cannot write the waveform to " + nowhere), std::string::npos);
}

// A VCD as GTKWave's converters leave it, read back: each time's value of every variable.
struct waveform {
    // All the lists have the same length, because read_vcd extends them together; an index is a
    // time, and the same index in two lists is the same moment.
    std::map<std::string, std::vector<unsigned>> values; // by name, one per cycle
    std::string timescale;
};

// A VCD records only changes, so the reader keeps the current value of each variable in now and
// copies it into the lists for every time that passes. Changes at times 0 and 3 give four entries:
// 0, 1 and 2 with the first value, 3 with the second.
waveform read_vcd(const std::string &text) {
    waveform wave;
    std::map<std::string, std::string> names; // by identifier
    std::map<std::string, unsigned> now;
    std::istringstream in(text);
    std::string word;
    // Stays negative until the first time mark, which keeps settle from storing anything before
    // there are values.
    long time = -1;
    bool defined = false; // past the header, where dates and versions are mere words
    // Fills every list up to and including the given time. The length of the first list stands for
    // all of them, and a variable that has had no value yet counts as 0.
    const auto settle = [&](long until) {
        for (; time >= 0 && static_cast<long>(wave.values.begin()->second.size()) <= until;) {
            for (auto &[name, list] : wave.values) {
                list.push_back(now[name]);
            }
        }
    };
    while (in >> word) {
        if (word == "$timescale") {
            in >> wave.timescale;
        } else if (word == "$var") {
            std::string type, width, id, name;
            in >> type >> width >> id >> name;
            names[id] = name;
            // Naming the entry creates an empty list, so a variable that never changes is still
            // present and counted.
            wave.values[name];
        } else if (word == "$enddefinitions") {
            defined = true;
        } else if (!defined) {
            // Also skips what remains of a $var line after the name, such as a bit range and $end.
            continue;
        } else if (word[0] == '#') {
            const long next = std::stol(word.substr(1));
            // The values held so far are valid up to the moment before the new mark, so they are
            // stored before time moves on and before the changes that follow are read.
            settle(next - 1);
            time = next;
        } else if (word[0] == 'b') {
            std::string id;
            in >> id;
            // A vector change is two words, the binary digits and then the identifier: "b101"
            // followed by an identifier sets that variable to 5. A change of one bit, handled
            // below, is a single word with the digit and the identifier together.
            now[names.at(id)] = static_cast<unsigned>(std::stoul(word.substr(1), nullptr, 2));
        } else if ((word[0] == '0' || word[0] == '1') && word.size() > 1) {
            now[names.at(word.substr(1))] = word[0] == '1';
        }
    }
    // No further mark closes the last time, so its values are stored here; without this the lists
    // would lack their final entry.
    settle(time);
    return wave;
}

// Ties the name of each one-bit signal in the waveform to its bit in the control word. The last
// four are the low bits of the word, from 8 down to 1.
const std::pair<const char *, control_word> signal_names[] = {
    {"Wreg", signal_bit::Wreg},
    {"Wmar", signal_bit::Wmar},
    {"IOmdr", signal_bit::IOmdr},
    {"Wmdr", signal_bit::Wmdr},
    {"Ipc", signal_bit::Ipc},
    {"Rpc", signal_bit::Rpc},
    {"Wpc", signal_bit::Wpc},
    {"Wir", signal_bit::Wir},
    {"inm", signal_bit::inm},
    {"Ws", signal_bit::Ws},
    {"Isp", signal_bit::Isp},
    {"Dsp", signal_bit::Dsp},
    {"Csp", signal_bit::Csp},
    {"Rsp", signal_bit::Rsp},
    {"Wmem", signal_bit::Wmem},
    {"Rmem", signal_bit::Rmem},
    {"Wac", signal_bit::Wac},
    {"Rac", signal_bit::Rac},
    {"OP3", 0x08},
    {"OP2", 0x04},
    {"OP1", 0x02},
    {"OP0", 0x01},
};

// Puts the control word of one cycle together again from its separate signals, so it can be
// compared with the microcode in one step: OP3 and OP0 high and all else low give 0x09. A missing
// signal or a cycle past the end throws, which fails the test.
control_word word_at(const waveform &wave, std::size_t cycle) {
    control_word word = 0;
    for (const auto &[name, bit] : signal_names) {
        word |= wave.values.at(name).at(cycle) != 0 ? bit : 0;
    }
    return word;
}

// Every example's waveform, through vcd2fst and fst2vcd without complaint, shows at each cycle
// the PC and the signals of the instruction-by-instruction trace of the same program: FETCH
// where each instruction starts, then its micro-program step by step, and WAIT after STOP.
TEST_F(Grading, WaveformOfEveryExampleMatchesItsTrace) {
    for (const char *name : {"counter", "switches", "subroutine", "multiply", "flags"}) {
        SCOPED_TRACE(name);
        const std::string source = std::string(EXAMPLES_DIR "/") + name + ".asm";
        args inputs;
        // The examples state the inputs they expect in their own text, as SW=$05 for instance.
        // Each match becomes an option, and both runs get the same ones; otherwise the trace and
        // the waveform could follow different paths.
        const std::regex input("(SW|BTN)=(\\$[0-9A-F]{2})");
        const std::string text = read_file(source);
        for (std::sregex_iterator it(text.begin(), text.end(), input), end; it != end; ++it) {
            inputs.insert(inputs.end(), {(*it)[1] == "SW" ? "--sw" : "--btn", (*it)[2]});
        }
        const std::string vcd = dir.file(std::string(name) + ".vcd");
        const std::string fst = dir.file(std::string(name) + ".fst");
        args waved = {"--vcd", vcd, source}, traced = {"--trace", "-", source};
        waved.insert(waved.end(), inputs.begin(), inputs.end());
        traced.insert(traced.end(), inputs.begin(), inputs.end());
        ASSERT_EQ(kyrrun(waved).exit_code, 0);
        const process_result trace = kyrrun(traced);
        ASSERT_EQ(trace.exit_code, 0);

        // The conversion to FST and back makes an independent reader accept the file. Anything on
        // the error output counts as a failure, even with an exit code of 0.
        const process_result to_fst = run_process({"/usr/bin/vcd2fst", vcd, fst});
        EXPECT_EQ(to_fst.exit_code, 0);
        EXPECT_EQ(to_fst.err, "");
        const process_result back = run_process({"/usr/bin/fst2vcd", fst});
        EXPECT_EQ(back.exit_code, 0);
        EXPECT_EQ(back.err, "");
        const waveform wave = read_vcd(back.out);
        EXPECT_EQ(wave.timescale, "1us");
        // The map is keyed by name, so two variables with one name would lower this count. The 22
        // control signals are among the 45.
        EXPECT_EQ(wave.values.size(), 45u);

        const std::regex step("\"pc\":([0-9]+),\"ir\":([0-9]+),.*\"cycles\":([0-9]+)");
        // The cycle in which the current instruction starts: the sum of the cycles of all the
        // trace lines before it.
        std::size_t at = 0;
        std::istringstream lines(trace.out);
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            ASSERT_TRUE(std::regex_search(line, m, step)) << line;
            const unsigned ir = std::stoul(m[2]), cycles = std::stoul(m[3]);
            EXPECT_EQ(wave.values.at("PC").at(at), std::stoul(m[1])) << line;
            EXPECT_EQ(word_at(wave, at), fetch_word) << line;
            // The fetch loads IR, so the new instruction is visible one cycle after the PC that it
            // was fetched from.
            EXPECT_EQ(wave.values.at("IR").at(at + 1), ir) << line;
            const micro_program &program = micro_program_for(opcode_of(ir >> 8));
            // Cycle 0 of an instruction is the fetch checked above, so cycle j carries step j - 1.
            // An instruction of 3 cycles that starts at 10 fetches at 10 and shows steps 0 and 1
            // at 11 and 12.
            for (unsigned j = 1; j < cycles; ++j) {
                // Stops the test before the next line reads past the steps of the micro-program.
                ASSERT_LT(j - 1, program.length) << line;
                EXPECT_EQ(word_at(wave, at + j), program.steps[j - 1]) << line << " step " << j;
                EXPECT_EQ(wave.values.at("phase").at(at + j), 2u);
            }
            at += cycles;
        }
        // at is now the total of cycles and the index of the last entry: instructions of 3 and 4
        // cycles leave it at 7, with 8 entries from 0 to 7. It has to hold before the lines below
        // read at that index.
        ASSERT_EQ(wave.values.at("PC").size(), at + 1) << "one time per cycle, and the start";
        EXPECT_EQ(word_at(wave, at), wait_word);
        EXPECT_EQ(wave.values.at("phase").at(at), 0u);
        EXPECT_EQ(wave.values.at("phase").at(0), 1u);
    }
}

// Cycle by cycle, the trace is the one instruction by instruction; a program that does not run
// leaves no waveform, and an old one stays.
TEST_F(Grading, WaveformBesideATraceAndNoneWithoutARun) {
    const std::string vcd = dir.file("w.vcd");
    // The trace goes to standard output and is compared with a stored one in full, so asking for a
    // waveform may neither alter a line of it nor add one.
    const process_result both =
        kyrrun({"--vcd", vcd, "--trace", "-", std::string(EXAMPLES_DIR "/multiply.asm")});
    EXPECT_EQ(both.exit_code, 0);
    EXPECT_EQ(both.out, read_file(TEST_DATA_DIR "/trace/multiply.jsonl"));
    // Kept to compare after the failed run. In this test the name hides the struct waveform.
    const std::string waveform = read_file(vcd);
    EXPECT_EQ(waveform.rfind("$version kyrrun ", 0), 0u);

    // The same output path as before: the assembler's refusal must come before the old waveform is
    // touched.
    const process_result broken = kyrrun({"--vcd", vcd, dir.file("broken.asm")});
    EXPECT_EQ(broken.exit_code, 3);
    EXPECT_EQ(read_file(vcd), waveform);
    // Counts every entry of the folder, so a temporary file left by either run would show. A file
    // added to SetUp changes this number.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              7)
        << "the five programs, sub/ and w.vcd";
}

} // namespace
