// kyrrun as a program: its statuses and exit codes, the expectation forms, the JSON it writes,
// both program forms, several programs in one call, and the same results through a board.
#include "kyrrun/expectation.h"
#include "kyrrun/json_text.h"
#include "kyrrun/plain_text.h"
#include "tests/support/child_process.h"
#include "tests/support/kyrrun_process.h"
#include "tests/support/run_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using args = std::vector<std::string>;

std::string example(const std::string &name) {
    return std::string(EXAMPLES_DIR "/") + name + ".asm";
}

// The examples run both on the model and through kyrsim. A new example is covered by these tests
// once it is named here, and its comments must hold at least one pair that promised() can read.
const char *const example_names[] = {"counter", "switches", "subroutine", "multiply", "flags"};

// Each example names its inputs and its state at STOP in its comments: as kyrrun options.
args promised(const std::string &source) {
    // The result alternates option and value, so its length is even and callers may walk it in
    // pairs. A line "; Inputs: SW=$0C" gives --sw $0C, and "; At STOP: R1=$05 $82=$3C" gives
    // --expect R1=$05 --expect M[$82]=$3C.
    args out;
    std::istringstream lines(read_file(source));
    std::string line;
    // A name of capitals, digits or $, then a value of $ and two capital hex digits. A pair
    // written another way, such as R1=5 or R1=$0f, is passed over without a word, so comments in
    // the examples have to keep this form.
    const std::regex pair("([$A-Z0-9]+)=(\\$[0-9A-F]{2})");
    while (std::getline(lines, line)) {
        // rfind with position 0 can match only at the start of the line, so this is a prefix test;
        // other comments and code are skipped even if they hold something like R1=$05.
        if (line.rfind("; Inputs:", 0) != 0 && line.rfind("; At STOP:", 0) != 0) {
            continue;
        }
        // The default-constructed iterator marks the end, so a line with several pairs gives them
        // all, left to right.
        for (std::sregex_iterator it(line.begin(), line.end(), pair), end; it != end; ++it) {
            const std::string name = (*it)[1], value = (*it)[2];
            if (name == "SW" || name == "BTN") {
                out.insert(out.end(), {name == "SW" ? "--sw" : "--btn", value});
            } else {
                // A name that starts with $ is a memory address and needs the M[...] form of
                // --expect; a register or flag name goes in as it stands.
                out.insert(out.end(),
                           {"--expect", (name[0] == '$' ? "M[" + name + "]" : name) + "=" + value});
            }
        }
    }
    return out;
}

// googletest builds a new fixture object for each test, so each one gets its own folder and tests
// cannot meet each other's files.
class Kyrrun : public testing::Test {
  protected:
    // Returns the full path, ready to be a kyrrun argument. The text may hold any bytes, NUL
    // included, so the same helper also makes images and data files.
    std::string source(const std::string &name, const std::string &text) {
        write_file(dir.file(name), text);
        return dir.file(name);
    }
    temp_dir dir;
};

TEST_F(Kyrrun, EveryExampleEndsAsItsCommentsPromise) {
    for (const char *name : example_names) {
        args arguments = promised(example(name));
        // Without this, an example whose comments no longer match the pattern would pass with
        // nothing checked.
        ASSERT_FALSE(arguments.empty()) << name;
        arguments.push_back(example(name));
        const process_result r = kyrrun(arguments);
        EXPECT_EQ(r.exit_code, 0) << name << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find(": stopped after "), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
    }
}

// Pins the exit codes that scripts rely on: 0 all held, 1 an expectation failed, 2 the cycle
// limit, 3 a program or data file that cannot be used, 4 the device, 64 a call that is wrong in
// itself.
TEST_F(Kyrrun, StatusesAndExitCodes) {
    const std::string stops = source("stops.asm", "LDI R1, 7\nSTOP\n");
    const std::string loops = source("loops.asm", "loop: JMP loop\n");
    const std::string broken = source("broken.asm", "LDI R9, 1\n");
    // Three bytes cannot be whole 16-bit words, so the image is refused for its odd size.
    const std::string odd = source("odd.bin", std::string(3, '\0'));
    // 514 bytes is an even number, so the length is the one thing wrong: one word more than the
    // 512 bytes of code memory.
    const std::string long_image = source("long.bin", std::string(514, '\0'));
    // Folders open like files but cannot be read: one must not end the run of the others.
    const std::string folder_source = dir.file("folder.asm"), folder_image = dir.file("folder.bin");
    std::filesystem::create_directory(folder_source);
    std::filesystem::create_directory(folder_image);
    struct exit_case {
        args arguments;
        int exit_code;
        const char *status; // in the text report; empty: none expected
    };
    // The order of precedence shows in the mixed rows. A run cut off at the limit gives 2 even
    // when its expectation fails too. With broken and stops together, the first gives 3 and the
    // second 1, as R1 is 7 and not 0; the call ends with 3, and the "stopped" in the report proves
    // that the second program still ran. Inputs given along with a device are a usage error, 64,
    // not a device error, 4.
    const exit_case cases[] = {
        {{stops, "--expect", "R1=7"}, 0, "stopped"},
        {{stops, "--expect", "R1=8"}, 1, "stopped"},
        {{loops, "--max-cycles", "1000"}, 2, "cycle-limit after 1000 cycles"},
        {{loops, "--max-cycles", "1000", "--expect", "R1=1"}, 2, "cycle-limit"},
        {{broken}, 3, "error"},
        {{dir.file("missing.asm")}, 3, "error"},
        {{dir.file("missing.bin")}, 3, "error"},
        {{folder_source}, 3, "error"},
        {{folder_image}, 3, "error"},
        {{odd}, 3, "error"},
        {{long_image}, 3, "error"},
        {{stops, "--data", long_image}, 3, "error"},
        {{stops, "--device", dir.file("no-such-tty")}, 4, "error"},
        // several programs: the highest code wins
        {{stops, loops, "--max-cycles", "100", "--expect", "R1=7"}, 2, "cycle-limit"},
        {{broken, stops, "--expect", "R1=0"}, 3, "stopped"},
        // usage errors
        {{}, 64, ""},
        {{"--bogus", stops}, 64, ""},
        {{stops, "--sw"}, 64, ""},
        {{stops, "--sw", "256"}, 64, ""},
        {{stops, "--btn", "-1"}, 64, ""},
        {{stops, "--max-cycles", "many"}, 64, ""},
        {{stops, "--expect", "R8=1"}, 64, ""},
        {{stops, "--expect", "R1"}, 64, ""},
        {{stops, "--expect", "Z=2"}, 64, ""},
        {{stops, "--expect", "M[256]=1"}, 64, ""},
        {{stops, "--expect", "R1=0x100"}, 64, ""},
        {{stops, "--device", "/dev/null", "--sw", "1"}, 64, ""},
    };
    for (const exit_case &c : cases) {
        const process_result r = kyrrun(c.arguments);
        std::string call;
        for (const std::string &a : c.arguments) {
            call += a + " ";
        }
        // The call is printed with a failure, as the rows share this one line and could not be
        // told apart otherwise.
        EXPECT_EQ(r.exit_code, c.exit_code) << call << "\n" << r.out << r.err;
        if (*c.status != '\0') {
            EXPECT_NE(r.out.find(std::string(": ") + c.status), std::string::npos) << call << r.out;
        } else {
            // A usage error leaves standard output empty, so a reader of the reports never takes a
            // message for a result; the words go to standard error under the program's name.
            EXPECT_EQ(r.out, "") << call;
            EXPECT_NE(r.err.find("kyrrun: "), std::string::npos) << call;
        }
    }
}

// One run holds every expectation, so a single exit code 0 covers all the names and number forms
// below.
TEST_F(Kyrrun, ExpectationForms) {
    // R1..R7, SP, the display, a stored cell; SR = Z after 5 - 5; IR = STOP.
    const std::string program = source("forms.asm", "LDI R1, 5\nLDI R7, $FF\nSTS $82, R7\n"
                                                    "STS 16, R1\nCALL fn\nCP R1, R1\nSTOP\n"
                                                    "fn: RET\n");
    // The rows count from 0, so CALL is row 4, STOP row 6 and fn row 7. PC=7 is one past STOP.
    // CALL and RET use the stack cell $FF, which stays in MAR while SP is back at 0. Z alone is
    // set, so SR is 2. M[16] and M[$10] are the same cell, written in two forms, and r7 shows that
    // the case of a name does not matter.
    const args held = {"R1=5",     "R7=0xff", "r7=$FF", "M[$82]=255", "M[16]=5", "M[$10]=0b101",
                       "SP=0",     "Z=1",     "C=0",    "N=0",        "V=0",     "SR=2",
                       "IR=$B800", "PC=7",    "AC=7",   "MAR=$FF",    "MDR=5",   "R0=0"};
    args arguments = {program};
    for (const std::string &e : held) {
        // Each expectation needs its own --expect in front of it.
        arguments.insert(arguments.end(), {"--expect", e});
    }
    const process_result r = kyrrun(arguments);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;

    // Two expectations fail in one run and both are reported, not just the first. The expected
    // value is echoed in decimal whatever form it was given in: $FE comes back as 254.
    const process_result wrong = kyrrun({program, "--expect", "Z=0", "--expect", "M[$82]=$FE"});
    EXPECT_EQ(wrong.exit_code, 1);
    EXPECT_NE(wrong.out.find("expect Z=0: FAILED (got 1)"), std::string::npos) << wrong.out;
    EXPECT_NE(wrong.out.find("expect M[$82]=254: FAILED (got 255)"), std::string::npos);
}

// The whole text has to be a number: a prefix without digits, a digit outside the base, a sign or
// trailing letters give no value at all, not the part that could be read. The largest 64-bit
// number is accepted, and one more is refused instead of wrapping round to 0.
TEST(KyrrunValues, Forms) {
    const std::pair<const char *, std::optional<std::uint64_t>> cases[] = {
        {"42", 42},
        {"$2a", 42},
        {"$2A", 42},
        {"0x2A", 42},
        {"0b101010", 42},
        {"0", 0},
        {"", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"0b2", std::nullopt},
        {"-1", std::nullopt},
        {"4x", std::nullopt},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", std::nullopt},
    };
    for (const auto &[text, value] : cases) {
        EXPECT_EQ(parse_value(text), value) << text;
    }
}

// Compares the whole line as text, so the order of the keys and the absence of spaces are part of
// what is promised. A new key or a new order has to be entered here as well.
TEST_F(Kyrrun, JsonKeysAndValues) {
    const std::string program =
        source("json.asm", "LDI R1, 5\nSTS $10, R1\nSTS $83, R1\nSEC\nSTOP\n");
    // SEC sets the carry, so C=0 fails on purpose: the output then shows both an "ok":true and an
    // "ok":false, and the exit code is 1.
    const process_result r = kyrrun({"--json", program, "--expect", "R1=5", "--expect", "C=0"});
    EXPECT_EQ(r.exit_code, 1);
    std::string memory;
    // All 256 cells in decimal, with a comma before each but the first. The two stores put 5 in
    // cells 16 and 131; the rest stay 0.
    for (unsigned a = 0; a < 256; ++a) {
        memory += (a ? "," : "") + std::to_string(a == 0x10 || a == 0x83 ? 5 : 0);
    }
    // The numbers follow from the program: STOP is row 4, so pc is 5; ir 47104 is $B800, the STOP
    // word; mar 131 is $83, the last cell stored to, which also shows as the second entry of the
    // display; sr 1 is the carry alone.
    EXPECT_EQ(r.out, "{\"program\":\"" + program +
                         "\",\"status\":\"stopped\",\"cycles\":16,\"instructions\":5,"
                         "\"registers\":{\"R0\":0,\"R1\":5,\"R2\":0,\"R3\":0,\"R4\":0,\"R5\":0,"
                         "\"R6\":0,\"R7\":0},\"pc\":5,\"sp\":0,\"sr\":1,\"ac\":5,\"ir\":47104,"
                         "\"mdr\":5,\"mar\":131,\"flags\":{\"C\":1,\"Z\":0,\"N\":0,\"V\":0},"
                         "\"memory\":[" +
                         memory +
                         "],\"display\":[0,5],\"expect\":[{\"name\":\"R1\",\"expected\":5,"
                         "\"got\":5,\"ok\":true},{\"name\":\"C\",\"expected\":0,\"got\":1,"
                         "\"ok\":false}]}\n");
}

TEST_F(Kyrrun, SourceAndImageRunAlikeWithDataAndInputs) {
    // Reads a data cell, the switches at $80 and the buttons at $81, so the result depends on the
    // data file and on both inputs reaching the machine.
    const std::string text = "LDS R1, $20\nLDS R2, $80\nLDS R3, $81\nADD R1, R2\nSTS $82, R1\n"
                             "STOP\n";
    const std::string asm_path = source("prog.asm", text);
    // The assembler gets the source on standard input and writes the image to standard output. The
    // program has six instructions of one word each, so the first 12 bytes of the image are all of
    // it.
    const process_result image = run_process({KYRASM_PATH}, text);
    ASSERT_EQ(image.exit_code, 0);
    // An image shorter than 512 bytes is padded with zero words.
    const std::string bin_path = source("prog.img", image.out.substr(0, 12));
    std::string data(256, '\0');
    data[0x20] = 0x30;
    // Cut right after cell $20, the one that is set: 33 bytes, so the data file too may be shorter
    // than the memory it fills.
    const std::string data_path = source("data.bin", data.substr(0, 0x21));
    // The data file puts $30 in cell $20 and the switches add $0C, which makes the $3C expected in
    // $82. The buttons, 0b11, arrive in R3 as 3.
    const args common = {"--json", "--data",   data_path,    "--sw",     "0x0C", "--btn",
                         "0b11",   "--expect", "M[$82]=$3C", "--expect", "R3=3"};
    args both = common;
    // Both forms go into one call with the same options; each program gives one line of JSON.
    both.insert(both.end(), {asm_path, bin_path});
    const process_result r = kyrrun(both);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::size_t newline = r.out.find('\n');
    ASSERT_NE(newline, std::string::npos);
    const std::string first = r.out.substr(0, newline + 1), second = r.out.substr(newline + 1);
    // Compared from the status on, because the program's name in front of it differs between the
    // two lines.
    EXPECT_EQ(first.substr(first.find(",\"status\"")), second.substr(second.find(",\"status\"")));
}

TEST_F(Kyrrun, DiagnosticsAreKyrasmsOwn) {
    // Four lines, each with a different mistake: a value too big for a byte, an unknown label, a
    // label defined twice and a missing operand.
    const std::string program =
        source("bad.asm", "LDI R1, 300\nJMP nowhere\nfoo: foo: STOP\nADD R1\n");
    const process_result assembler = run_process({KYRASM_PATH, program});
    const process_result runner = kyrrun({program, program});
    EXPECT_NE(assembler.exit_code, 0);
    EXPECT_EQ(runner.exit_code, 3);
    // Equal as whole text, so the wording, the order and the file name have to match the
    // assembler's. kyrrun cannot reword a diagnostic without failing here.
    EXPECT_EQ(runner.err, assembler.err + assembler.err); // a second run reports the same
    std::filesystem::create_directory(dir.file("folder.asm"));
    // A missing file and a folder, which exists but cannot be read as a source, have to give the
    // assembler's own message as well.
    for (const std::string &unreadable : {dir.file("none.asm"), dir.file("folder.asm")}) {
        EXPECT_EQ(kyrrun({unreadable}).err, run_process({KYRASM_PATH, unreadable}).err);
    }
}

TEST(KyrrunProgram, HelpAndVersion) {
    const process_result help = kyrrun({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    // The usage line has to come first, with nothing before it: rfind at position 0 matches only
    // there.
    EXPECT_EQ(help.out.rfind("Uso: kyrrun [opciones] PROGRAMA...\n", 0), 0u);
    // The last entry is no option but a piece of the help's list of exit codes.
    for (const char *option :
         {"--data", "--sw", "--btn", "--max-cycles", "--device", "--expect", "--json", "--tests",
          "--junit", "--gradescope", "--csv", "--vcd", "--version", "64 error de uso"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const process_result version = kyrrun({"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, "kyrrun " KYR_VERSION "\n");
}

// Through the serial link to kyrsim, every example gives the JSON of the built-in model, and
// standard output holds the reports alone.
TEST(KyrrunDevice, SameJsonAsTheModelForEveryExample) {
    // Each example gets a kyrsim of its own, so the board starts fresh and has the inputs of this
    // example alone.
    for (const char *name : example_names) {
        SCOPED_TRACE(name);
        args inputs, expectations;
        const args promise = promised(example(name));
        // Walks promised() in pairs and sorts them into two lists: expectations go to kyrrun in
        // both runs, while the inputs take a different way for the model and for the board.
        for (std::size_t i = 0; i + 1 < promise.size(); i += 2) {
            (promise[i] == "--expect" ? expectations : inputs)
                .insert((promise[i] == "--expect" ? expectations : inputs).end(),
                        {promise[i], promise[i + 1]});
        }
        // The switches and buttons are set on kyrsim's command line, because kyrrun refuses them
        // together with --device.
        args sim_argv = {KYRSIM_PATH};
        sim_argv.insert(sim_argv.end(), inputs.begin(), inputs.end());
        child_process sim(sim_argv);
        // kyrsim's first line names its device after this fixed text. Reading the line also waits
        // until kyrsim has got that far, so kyrrun is not started before there is a port to open.
        const std::string device = sim.read_line().substr(std::string("kyrsim: board on ").size());

        args on_model = {"--json", example(name)};
        on_model.insert(on_model.end(), inputs.begin(), inputs.end());
        on_model.insert(on_model.end(), expectations.begin(), expectations.end());
        args on_board = {"--json", "--device", device, example(name)};
        on_board.insert(on_board.end(), expectations.begin(), expectations.end());
        const process_result model = kyrrun(on_model);
        const process_result board = kyrrun(on_board);
        EXPECT_EQ(model.exit_code, 0) << model.err;
        EXPECT_EQ(board.exit_code, 0) << board.err;
        // Cycles, registers, memory and expectations all have to agree, as the JSON is compared as
        // a whole. The messages about the port must therefore stay on standard error.
        EXPECT_EQ(board.out, model.out);
        // The port's opening is looked for once, then again from just past the first find; a
        // second one would mean that the link was closed and opened again during the run.
        const std::size_t opened = board.err.find("Abierto puerto " + device);
        EXPECT_NE(opened, std::string::npos);
        EXPECT_EQ(board.err.find("Abierto puerto", opened + 1), std::string::npos)
            << "one opening for the whole run";
    }
}

TEST(KyrrunDevice, CycleLimitOnTheBoard) {
    child_process sim({KYRSIM_PATH});
    const std::string device = sim.read_line().substr(std::string("kyrsim: board on ").size());
    // No inputs are given on either side, and the example is cut off after 40 cycles. Equal JSON
    // shows that the board stopped on the same cycle as the model, with the same state.
    const args limited = {"--json", "--max-cycles", "40", example("switches")};
    args on_board = limited;
    on_board.insert(on_board.end(), {"--device", device});
    const process_result model = kyrrun(limited), board = kyrrun(on_board);
    EXPECT_EQ(board.exit_code, 2);
    EXPECT_EQ(board.out, model.out);
}

// The waveform of a run on a board is the model's, cycle by cycle.
TEST_F(Kyrrun, WaveformOnTheBoardIsTheModels) {
    // Both files are compared byte for byte, so nothing that differs from run to run, such as the
    // device's name, can go into a waveform.
    child_process sim({KYRSIM_PATH});
    const std::string device = sim.read_line().substr(std::string("kyrsim: board on ").size());
    const std::string model = dir.file("model.vcd"), board = dir.file("board.vcd");
    EXPECT_EQ(kyrrun({"--vcd", model, example("subroutine")}).exit_code, 0);
    const process_result on_board =
        kyrrun({"--device", device, "--vcd", board, example("subroutine")});
    EXPECT_EQ(on_board.exit_code, 0) << on_board.err;
    EXPECT_EQ(read_file(board), read_file(model));
}

// Why no board answered on the line: kyrrun's own hold on it is no other program's.
TEST(KyrrunDevice, WhyNoBoardAnswers) {
    // A pseudo-terminal stands in for the serial line. O_NOCTTY keeps it from becoming the test's
    // controlling terminal, and grantpt and unlockpt have to succeed before the other end can be
    // opened. The master stays open until the end, since the line is gone without it.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string line = ptsname(master); // no board behind it: nothing ever answers
    // Root may open any device: it is asked as a user that may not.
    const args as_other_user = geteuid() == 0 ? args{"/usr/bin/setpriv", "--reuid=65534",
                                                     "--regid=65534", "--clear-groups"}
                                              : args{};
    struct line_case {
        const char *name;
        bool held;   // another program holds the line's lock
        mode_t mode; // of the line
        args before; // the command kyrrun runs under
        std::string said;
    };
    // The last row has to lock the user out whoever runs the test. An ordinary user owns the line,
    // so mode 0 is enough; root passes any mode, so for root the line is 0600 and kyrrun runs
    // under another user id through setpriv.
    const line_case cases[] = {
        {"silent board", false, 0620, {}, "no board answers"},
        {"line held by another program", true, 0620, {}, "the port is in use by another program"},
        {"device this user may not open", false, geteuid() == 0 ? mode_t{0600} : mode_t{0},
         as_other_user, "permission denied: " + line + " may not be opened by this user"},
    };
    for (const line_case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each row, so no row depends on the mode the one before it left.
        ASSERT_EQ(chmod(line.c_str(), c.mode), 0);
        // O_NONBLOCK keeps the open from waiting on the line. The descriptor is kept because the
        // lock lasts as long as it stays open.
        const int holder = c.held ? open(line.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK) : -1;
        if (c.held) {
            ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
        }
        // The command kyrrun runs under comes first, and is empty for the rows that start it
        // directly.
        args argv = c.before;
        argv.insert(argv.end(), {KYRRUN_PATH, "--device", line, example("counter")});
        const process_result r = run_process(argv);
        EXPECT_EQ(r.exit_code, 4) << r.err;
        // The closing bracket and the line end are part of the search, so the reason has to be
        // exactly this one with nothing added to it.
        EXPECT_NE(r.out.find("counter.asm: error (" + c.said + ")\n"), std::string::npos) << r.out;
        if (holder >= 0) {
            // Closing gives up the lock; otherwise the next row would find the line in use and
            // report the wrong reason.
            close(holder);
        }
    }
    chmod(line.c_str(), 0620);
    close(master);
}

// Faults found in kyrrun, one row each, through a shell with kyrsim as the board: reports that
// cannot be written, special files as programs or data, names that are no UTF-8.
TEST_F(Kyrrun, FaultTable) {
    child_process sim({KYRSIM_PATH});
    const std::string device = sim.read_line().substr(std::string("kyrsim: board on ").size());
    source("ok.asm", "LDI R1, 5\nSTOP\n");
    source("loops.asm", "loop: JMP loop\n");
    // These two names are not valid UTF-8: bytes that never occur in it, and below them an encoded
    // surrogate. The commands reach them by a pattern such as bad*.asm, so each pattern has to
    // match a single file of the folder.
    source("bad\xff\xfe.asm", "STOP\n");
    source("sur\xed\xa0\x80.asm", "STOP\n");
    source("empty.bin", "");
    // Linked under both endings, because sources and images are read in different ways and each
    // has to notice that the file has no end.
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.asm"));
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.bin"));
    // Nothing ever writes to these, so a plain blocking open for reading would hang.
    ASSERT_EQ(mkfifo(dir.file("fifo.asm").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(dir.file("fifo.bin").c_str(), 0600), 0);
    // The contents of the files that rows try to overwrite, taken before the first row and checked
    // again after each one.
    const std::map<std::string, std::string> kept = {
        {"ok.asm", read_file(dir.file("ok.asm"))},
        {"t.toml", read_file(source("t.toml", "[[case]]\nname = \"c\"\nexpect = { R0 = 0 }\n"))},
        {"d.bin", read_file(source("d.bin", "\x05\x06"))},
        {"old.jsonl", read_file(source("old.jsonl", "{\"n\":1}\n"))}};
    // A second name for ok.asm, and below it a link to d.bin: comparing paths would miss that
    // these are the same files, so the rows that use them need a check of the file itself.
    std::filesystem::create_hard_link(dir.file("ok.asm"), dir.file("hard.jsonl"));
    std::filesystem::create_symlink("d.bin", dir.file("link.jsonl"));
    // A name that would clear the screen and forge a line of its own.
    source("x\x1b[2J\n  expect R3=42: ok (got 42)\n.asm", "STOP\n");
    // What the system says about the failed write follows this, so some rows add it and others
    // match the beginning alone.
    const std::string unwritten = "kyrrun: the report could not be written: ";
    const std::string refused = "; nothing was written\n";
    // Each row is a shell command, as closed descriptors, redirections and limits are easiest to
    // set up there. An empty part is found in any text, so a row can leave a stream unchecked.
    struct fault_case {
        std::string command; // $R is kyrrun, $DEV kyrsim's line, in the test's folder
        int exit_code;
        std::string err; // a part of standard error
        std::string out; // a part of standard output
    };
    // A lost report gives 74 even where the run alone would give 2, as with loops.asm at its
    // limit, but a usage error stays 64. Under timeout a hang becomes an exit code of its own and
    // fails the row instead of stopping the tests. The rows that point standard output at an input
    // use >> or 1<>, since a plain > would have the shell empty the file before kyrrun starts. The
    // row with exit 99 keeps kyrrun's code in c and gives 99 if the report ended up in the trace.
    const fault_case cases[] = {
        {"$R --json ok.asm > /dev/full", 74, unwritten + "No space left on device\n", ""},
        {"$R ok.asm >&-", 74, unwritten + "Bad file descriptor\n", ""},
        {"$R --device $DEV ok.asm > /dev/full", 74, unwritten, ""},
        {"$R --device $DEV --json ok.asm >&-", 74, unwritten, ""},
        {"$R --max-cycles 10 loops.asm ok.asm > /dev/full", 74, unwritten, ""},
        {"$R --bogus ok.asm >&-", 64, "kyrrun: unknown option", ""},
        // A device never ends, a FIFO without a writer never opens, an empty image is none.
        {"timeout 10 $R zero.asm", 3, "Can't open source file 'zero.asm'\n", ": error"},
        {"timeout 10 $R zero.bin", 3, "", "zero.bin: error (cannot read 'zero.bin')"},
        {"timeout 10 $R fifo.asm", 3, "Can't open source file 'fifo.asm'\n", ": error"},
        {"timeout 10 $R fifo.bin", 3, "", "fifo.bin: error (cannot read"},
        {"timeout 10 $R --data fifo.bin ok.asm", 3, "", "cannot read the data file 'fifo.bin'"},
        {"timeout 10 $R --data zero.bin ok.asm", 3, "", "cannot read the data file 'zero.bin'"},
        {"$R /dev/null", 3, "", "/dev/null: error (cannot read"},
        {"$R empty.bin", 3, "", "'empty.bin' is not a program image"},
        // JSON is UTF-8 whatever the name; the text report keeps the bytes.
        {"$R --json bad*.asm", 0, "", "{\"program\":\"bad\xEF\xBF\xBD\xEF\xBF\xBD.asm\","},
        {"$R --json sur*.asm", 0, "",
         "{\"program\":\"sur\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.asm\","},
        {"$R bad*.asm", 0, "", "bad\xff\xfe.asm: stopped"},
        // No output lands on an input, on another output, or on a standard stream's file.
        {"$R --trace ok.asm ok.asm", 64,
         "kyrrun: --trace 'ok.asm' is the program 'ok.asm'" + refused, ""},
        {"$R --trace hard.jsonl ok.asm", 64,
         "kyrrun: --trace 'hard.jsonl' is the program 'ok.asm'" + refused, ""},
        {"$R --data d.bin --trace link.jsonl ok.asm", 64,
         "kyrrun: --trace 'link.jsonl' is the data file 'd.bin'" + refused, ""},
        {"$R --json --trace /dev/stdout ok.asm > out.jsonl", 64,
         "kyrrun: --trace '/dev/stdout' is the file of standard output" + refused, ""},
        {"$R ok.asm >> ok.asm", 64, "kyrrun: standard output is the program 'ok.asm'" + refused,
         ""},
        {"$R --trace - ok.asm >> ok.asm", 64,
         "kyrrun: standard output is the program 'ok.asm'" + refused, ""},
        {"$R --data d.bin ok.asm 1<> d.bin", 64,
         "kyrrun: standard output is the data file 'd.bin'" + refused, ""},
        {"$R --vcd /dev/stdout ok.asm > out.vcd", 64,
         "kyrrun: --vcd '/dev/stdout' is the file of standard output" + refused, ""},
        {"$R --tests t.toml ok.asm >> t.toml", 64,
         "kyrrun: standard output is the test file 't.toml'" + refused, ""},
        // A trace that cannot be written whole keeps the old one; a closed standard output does
        // not send the report into the trace.
        {"ulimit -f 0; $R --trace old.jsonl ok.asm", 74, unwritten + "File too large\n",
         "ok.asm: stopped"},
        {"$R --trace t.jsonl ok.asm >&-; c=$?; grep -q stopped t.jsonl && exit 99; exit $c", 74,
         unwritten + "Bad file descriptor\n", ""},
        // Control characters of a name are shown, not sent to the terminal.
        {"$R x*.asm", 0, "", "x\\x1b[2J\\n  expect R3=42: ok (got 42)\\n.asm: stopped after"},
    };
    for (const fault_case &c : cases) {
        SCOPED_TRACE(c.command);
        // R and DEV are set in a command of their own, before the row's: written in front of it as
        // a prefix, they would not yet be set when the shell expands $R. The cd lets rows use bare
        // names, which also appear bare in the expected messages.
        const process_result r =
            run_process({"/bin/sh", "-c",
                         "cd '" + dir.path() + "' && R='" KYRRUN_PATH "' DEV='" + device + "' && " +
                             c.command});
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        // Checked after each row and not once at the end, so the row that damaged a file is the
        // one that fails.
        for (const auto &[name, content] : kept) {
            EXPECT_EQ(read_file(dir.file(name)), content) << name;
        }
        // An output that was given up must not leave a temporary file behind, whether it was
        // refused or failed halfway.
        for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
        }
    }
}

TEST(KyrrunJson, StringsAreValidUtf8) {
    // Bytes that cannot start or continue a character are replaced one by one: A0 may not follow
    // ED, so the surrogate gives three replacements. A character that is merely cut short gives
    // one for all its bytes, so E2 82 before x is a single one and the x is kept. The letters
    // after \xB1 are a separate literal because the a would be read as another hex digit.
    const std::pair<std::string, std::string> cases[] = {
        {"plain.asm", "plain.asm"},
        {"a\"b\\c\n", "a\\\"b\\\\c\\u000a"},
        {"\xC3\xB1"
         "and\xC3\xBA",
         "\xC3\xB1"
         "and\xC3\xBA"},                                                    // two-byte letters kept
        {"\xE2\x82\xAC \xF0\x9F\x98\x80", "\xE2\x82\xAC \xF0\x9F\x98\x80"}, // three, four
        {"\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},                           // never in UTF-8
        {"\x80x", "\xEF\xBF\xBDx"},                                         // a lone continuation
        {"\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},                           // overlong NUL
        {"\xE0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},           // overlong, three bytes
        {"\xF0\x80\x80\x80", std::string(4, '.')},                          // overlong, four bytes
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},           // a surrogate
        {"\xF4\x90\x80\x80", std::string(4, '.')},                          // past U+10FFFF
        {"\xE2\x82x", "\xEF\xBF\xBDx"},                                     // cut short: one U+FFFD
        {"\xF0\x9F\x98", "\xEF\xBF\xBD"},                                   // cut at the end
    };
    // U+FFFD, the replacement character, as its three bytes in UTF-8.
    const std::string replacement = "\xEF\xBF\xBD";
    for (const auto &[text, expected] : cases) {
        // Four dots: four replacements.
        std::string want = expected;
        // The dots are a shorthand of this table and not something json_string writes; a row that
        // really expected four dots could not be told from it.
        if (want == std::string(4, '.')) {
            want = replacement + replacement + replacement + replacement;
        }
        // json_string adds the quotes itself, so the caller must not put its own around the
        // result.
        EXPECT_EQ(json_string(text), "\"" + want + "\"") << text;
    }
}

// Names in the text report: every control character written out, every other byte kept.
TEST(KyrrunText, ControlCharactersOfNamesAreWrittenOut) {
    // The string with a NUL is given its length, or it would end before the first byte. C1
    // controls are U+0080 to U+009F, so C2 9B is written out while C2 A0, the first one past them,
    // is kept. A backslash in a name is not doubled: the text is made to be read, not to be turned
    // back into the name.
    const std::pair<std::string, std::string> cases[] = {
        {"plain.asm", "plain.asm"},
        {"x\x1b[2J.asm", "x\\x1b[2J.asm"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {std::string("\0\x01\x7f", 3), "\\x00\\x01\\x7f"},
        {"\xc2\x9b"
         "2J",
         "\\u009b"
         "2J"},                                   // a C1 control, two bytes in UTF-8
        {"\xc2\xa0\xc3\xb1", "\xc2\xa0\xc3\xb1"}, // a space and a letter past them
        {"\xff\xc2", "\xff\xc2"},                 // no UTF-8, kept as it is
        {"C:\\kyr\\p.asm", "C:\\kyr\\p.asm"},
    };
    for (const auto &[name, shown] : cases) {
        EXPECT_EQ(without_controls(name), shown) << name;
    }
}

// The trace of multiply.asm, against its stored lines; and its changes, replayed from a machine
// all zero, must give the state the example's comments promise at STOP.
TEST(KyrrunTrace, MultiplyLinesAndWhatTheyChange) {
    // With - the trace takes standard output, so the report has to move to standard error to keep
    // the lines clean.
    const process_result r = kyrrun({"--trace", "-", example("multiply")});
    EXPECT_EQ(r.exit_code, 0);
    // Equal to the byte, so a change in the trace's form or in the cycles of an instruction needs
    // new stored lines as well.
    EXPECT_EQ(r.out, read_file(TEST_DATA_DIR "/trace/multiply.jsonl"));
    EXPECT_NE(r.err.find("multiply.asm: stopped after 117 cycles, 44 instructions"),
              std::string::npos)
        << "the report goes to standard error";

    // A name seen for the first time starts at 0 in the map, which is just the reset state that
    // the replay needs.
    std::map<std::string, unsigned> values; // all zero at reset
    std::istringstream lines(r.out);
    std::string line;
    // Matches a change such as "R1":[0,5] as name, old value and new value. Fields like "n":1 have
    // no pair in brackets and are passed over.
    const std::regex change("\"([^\"]+)\":\\[([0-9]+),([0-9]+)\\]");
    while (std::getline(lines, line)) {
        for (std::sregex_iterator it(line.begin(), line.end(), change), end; it != end; ++it) {
            const std::string name = (*it)[1];
            // The old value has to be the one the replay holds by now. A change left out of an
            // earlier line would show here, even if the final state came out right.
            EXPECT_EQ(values[name], std::stoul((*it)[2])) << name << " in " << line;
            values[name] = static_cast<unsigned>(std::stoul((*it)[3]));
        }
    }
    const args promise = promised(example("multiply"));
    // Three promises of two arguments each. The count guards the loop below, which would check
    // nothing if the comments were no longer found.
    ASSERT_EQ(promise.size(), 6u);
    // Starts at 1 and goes in steps of two, so it visits the values and skips each --expect.
    for (std::size_t i = 1; i < promise.size(); i += 2) {
        const std::string name = promise[i].substr(0, promise[i].find('='));
        // Skips the = and the $ and reads the rest as hex: for M[$82]=$3C the first "=$" is the
        // one after the bracket, and the value is 60.
        const unsigned value =
            std::stoul(promise[i].substr(promise[i].find("=$") + 2), nullptr, 16);
        EXPECT_EQ(values[name], value) << name;
    }
}

// Several programs name theirs; a file takes the trace while the reports stay where they were;
// the cycle limit falls where it does untraced; a board gives the same lines.
TEST_F(Kyrrun, TraceForms) {
    const std::string one = source("one.asm", "LDI R1, 5\nSTOP\n");
    const std::string two = source("two.asm", "LDI R2, 7\nSTOP\n");
    // The numbering starts again at 1 for the second program, and its first IR change starts from
    // 0 and not from the STOP word, so each program runs on a machine that has been reset. The
    // text shows operands in hex, $05 for the 5 in the source, and registers that kept their value
    // are left out of "changed". The word 63749 is $F905, with the operand in its low byte.
    const process_result both = kyrrun({"--trace", "-", one, two});
    EXPECT_EQ(both.out,
              "{\"program\":" + json_string(one) +
                  ",\"n\":1,\"pc\":0,\"ir\":63749,\"text\":\"LDI R1, $05\",\"cycles\":3,"
                  "\"changed\":{\"R1\":[0,5],\"AC\":[0,5],\"PC\":[0,1],\"IR\":[0,63749]}}\n"
                  "{\"program\":" +
                  json_string(one) +
                  ",\"n\":2,\"pc\":1,\"ir\":47104,\"text\":\"STOP\",\"cycles\":1,"
                  "\"changed\":{\"PC\":[1,2],\"IR\":[63749,47104]}}\n"
                  "{\"program\":" +
                  json_string(two) +
                  ",\"n\":1,\"pc\":0,\"ir\":64007,\"text\":\"LDI R2, $07\",\"cycles\":3,"
                  "\"changed\":{\"R2\":[0,7],\"AC\":[0,7],\"PC\":[0,1],\"IR\":[0,64007]}}\n"
                  "{\"program\":" +
                  json_string(two) +
                  ",\"n\":2,\"pc\":1,\"ir\":47104,\"text\":\"STOP\",\"cycles\":1,"
                  "\"changed\":{\"PC\":[1,2],\"IR\":[64007,47104]}}\n");

    // The same call with and without a trace file. Equal JSON shows that tracing neither moves the
    // cycle at which the limit falls nor puts anything on standard output.
    const args limited = {"--json", "--max-cycles", "40", example("switches")};
    args traced = limited;
    traced.insert(traced.end(), {"--trace", dir.file("limited.jsonl")});
    const process_result plain = kyrrun(limited), with_trace = kyrrun(traced);
    EXPECT_EQ(with_trace.exit_code, 2);
    EXPECT_EQ(with_trace.out, plain.out);
    // A run that ends at the limit still has to leave its lines in the file, from the first
    // instruction on.
    EXPECT_NE(read_file(dir.file("limited.jsonl")).find("\"n\":1,"), std::string::npos);

    child_process sim({KYRSIM_PATH});
    const std::string device = sim.read_line().substr(std::string("kyrsim: board on ").size());
    const process_result board =
        kyrrun({"--device", device, "--trace", dir.file("board.jsonl"), example("multiply")});
    EXPECT_EQ(board.exit_code, 0) << board.err;
    // Held against the same stored lines as the model's trace, so the two can be compared without
    // running the model again.
    EXPECT_EQ(read_file(dir.file("board.jsonl")), read_file(TEST_DATA_DIR "/trace/multiply.jsonl"));
}

} // namespace
