// The plain code under the file and grid handlers: data cell rules, file access, work files,
// running a tool.
#include "data_cell.h"
#include "fichero.h"
#include "support/run_process.h"
#include "tool_runner.h"
#include "work_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(DataCell, HexAndDecimalRules) {
    const struct {
        int column;
        const char *typed;
        unsigned current;
        bool accepted;
        unsigned value;
        const char *hex, *dec;
        bool report;
    } cases[] = {
        {0, "ab", 0x11, true, 0xAB, "AB", "171", false},
        {0, "0F", 0x11, true, 0x0F, "0F", "15", false},
        {0, "A", 0x11, false, 0x11, "11", "17", true},
        {0, "ABC", 0x11, false, 0x11, "11", "17", true},
        {0, "g1", 0x11, false, 0x11, "11", "17", true},
        {0, "", 0xFF, false, 0xFF, "FF", "255", true},
        {0, " A", 0xFF, false, 0xFF, "FF", "255", true},
        {1, "12", 0x00, true, 12, "0C", "12", false},
        {1, " 12", 0x00, true, 12, "0C", " 12", false},
        {1, "+7", 0x00, true, 7, "07", "+7", false},
        {1, "255", 0x00, true, 255, "FF", "255", false},
        {1, "256", 0x05, false, 0x05, "05", "5", false},
        {1, "-1", 0x05, false, 0x05, "05", "5", false},
        {1, "12a", 0x05, false, 0x05, "05", "5", false},
        {1, "12 ", 0x05, false, 0x05, "05", "5", false},
        {1, "", 0x05, false, 0x05, "05", "5", false},
        {1, "-", 0x05, false, 0x05, "05", "5", false},
        {1, "99999999999999999999999", 0x05, false, 0x05, "05", "5", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.column == 0 ? "hex " : "dec ") + "'" + c.typed + "'");
        const DataCellEdit e =
            editDataCell(c.column, c.typed, static_cast<std::uint8_t>(c.current));
        EXPECT_EQ(e.accepted, c.accepted);
        EXPECT_EQ(e.value, c.value);
        EXPECT_EQ(e.hexText, c.hex);
        EXPECT_EQ(e.decText, c.dec);
        EXPECT_EQ(e.reportInvalidHex, c.report);
    }
}

struct log_capture {
    std::vector<std::string> lines;
    LogSink sink() {
        return [this](const std::string &line) { lines.push_back(line); };
    }
};

TEST(FileAccessTest, SizesReadsAndWrites) {
    temp_dir dir;
    log_capture log;
    FileAccess file(log.sink());
    EXPECT_EQ(file.fileSize(), -1); // no path yet

    write_file(dir.file("three.bin"), "abc");
    file.setPath(dir.file("three.bin"));
    EXPECT_EQ(file.fileSize(), 3);
    std::uint8_t buffer[4] = {9, 9, 9, 9};
    EXPECT_FALSE(file.readInto(buffer, 4));
    EXPECT_TRUE(file.readInto(buffer, 3));
    EXPECT_EQ(buffer[2], 'c');
    EXPECT_EQ(buffer[3], 9);

    const std::uint8_t bytes[2] = {1, 2};
    file.setPath(dir.file("out.bin"));
    EXPECT_TRUE(file.writeFrom(bytes, 2));
    EXPECT_EQ(read_file(dir.file("out.bin")), std::string("\x01\x02", 2));
    file.setPath(dir.file("no/dir/out.bin"));
    EXPECT_FALSE(file.writeFrom(bytes, 2));

    file.setPath(dir.file("missing.bin"));
    EXPECT_EQ(file.fileSize(), -1);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"fichero: ruta del fichero: " + dir.file("three.bin"),
                                        "fichero: ruta del fichero: " + dir.file("out.bin"),
                                        "fichero: ruta del fichero: " + dir.file("no/dir/out.bin"),
                                        "fichero: ruta del fichero: " + dir.file("missing.bin"),
                                        "fichero: Imposible abrir fichero es NULL.",
                                        "fichero: Imposible hacer seekg."}));
}

TEST(FileAccessTest, ADirectoryNeverLoads) {
    temp_dir dir;
    FileAccess file(nullptr);
    file.setPath(dir.path());
    std::uint8_t buffer[512];
    const long size = file.fileSize();
    EXPECT_FALSE(size > 0 && size <= 512 && file.readInto(buffer, size));
}

TEST(FileAccessTest, FullDiskIsAFailedWrite) {
    if (!file_exists("/dev/full")) {
        GTEST_SKIP();
    }
    FileAccess file(nullptr);
    file.setPath("/dev/full");
    std::uint8_t bytes[256] = {};
    EXPECT_FALSE(file.writeFrom(bytes, sizeof bytes));
}

class WorkFilesTest : public testing::Test {
  protected:
    void SetUp() override { setenv("TMPDIR", dir.path().c_str(), 1); }
    void TearDown() override { unsetenv("TMPDIR"); }
    std::string privateDir() const { return dir.file("kyr-" + std::to_string(getuid())); }
    temp_dir dir;
};

TEST_F(WorkFilesTest, CreatesAPrivateDirectory) {
    std::string problem;
    const auto files = prepareWorkFiles(problem);
    ASSERT_TRUE(files) << problem;
    EXPECT_EQ(files->image, privateDir() + "/KYRASM_temporal.bin");
    EXPECT_EQ(files->listing, privateDir() + "/KYRASM_temporal.asm");
    EXPECT_EQ(files->errors, privateDir() + "/KYRASM_errores.txt");
    struct stat info;
    ASSERT_EQ(stat(privateDir().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(prepareWorkFiles(problem)); // and uses it again
}

TEST_F(WorkFilesTest, RefusesUnsafeDirectories) {
    const std::string target = dir.file("elsewhere");
    mkdir(target.c_str(), 0700);
    const struct {
        const char *name;
        std::function<void()> plant;
    } cases[] = {
        {"symbolic link", [&] { ASSERT_EQ(symlink(target.c_str(), privateDir().c_str()), 0); }},
        {"plain file", [&] { write_file(privateDir(), "x"); }},
        {"open to others",
         [&] {
             mkdir(privateDir().c_str(), 0777);
             chmod(privateDir().c_str(), 0777);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.plant();
        std::string problem;
        EXPECT_FALSE(prepareWorkFiles(problem));
        EXPECT_NE(problem.find(privateDir()), std::string::npos);
        std::filesystem::remove(privateDir());
    }
}

TEST(ToolRunner, ExitStatusArgumentsAndStandardError) {
    temp_dir dir;
    const std::string weird = dir.file("a b'\"$HOME%x.asm");
    write_file(weird, "RET 5\n");
    const std::string errors = dir.file("errors.txt");
    write_file(errors, "old content that is longer than the new one");
    EXPECT_EQ(runTool({KYRASM_PATH, weird, dir.file("out.bin")}, errors), 7);
    EXPECT_EQ(read_file(errors),
              "Line 1: syntax error.\nfatal error: no binary code was generated\n");
    EXPECT_EQ(runTool({"kyr-no-such-tool-anywhere"}), tool_result::notStarted);
}

TEST(ToolRunner, ToolsThatDoNotEndWell) {
    using namespace std::chrono_literals;
    const struct {
        std::vector<std::string> arguments;
        int expected;
    } cases[] = {
        {{"sleep", "20"}, tool_result::timedOut},            // ended past the limit
        {{"sh", "-c", "kill -9 $$"}, tool_result::abnormal}, // killed by a signal
        {{"sh", "-c", "exit 127"}, 127},                     // its own status passes through
    };
    for (const auto &c : cases) {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(runTool(c.arguments, "", 300ms), c.expected) << c.arguments.back();
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << c.arguments.back();
    }
}

} // namespace
