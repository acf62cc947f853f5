// The plain code under the file and grid handlers: data cell rules, file access, work files,
// running a tool.
#include "debugger/app/fichero.h"
#include "debugger/app/source_file.h"
#include "debugger/app/tool_messages.h"
#include "debugger/app/tool_path.h"
#include "debugger/app/tool_runner.h"
#include "debugger/app/utf8_repair.h"
#include "debugger/app/work_files.h"
#include "present/data_cell.h"
#include "tests/support/run_process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Column 0 is the hexadecimal cell and column 1 the decimal one. An edit gives the new texts of
// both cells, whichever was typed in; a refused edit gives back the current value in both.
TEST(DataCell, HexAndDecimalRules) {
    const struct {
        int column;
        const char *typed;
        unsigned current;
        // Hexadecimal needs exactly two digits. Decimal takes -128 to 255, with a leading space or
        // plus sign but nothing after the digits. A number too long for an integer type is refused
        // like 256, not wrapped.
        bool accepted;
        unsigned value;
        // An accepted hexadecimal entry is rewritten in capitals, while a decimal one stays as
        // typed: \" 12\" keeps its space beside a hex text of 0C.
        const char *hex, *dec;
        // True for each refused hexadecimal entry and for no decimal one, refused or not.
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
        {1, "-1", 0x05, true, 0xFF, "FF", "-1", false}, // two's complement, as the tip reads
        {1, "-128", 0x05, true, 0x80, "80", "-128", false},
        {1, " -5", 0x05, true, 0xFB, "FB", " -5", false},
        {1, "-129", 0x05, false, 0x05, "05", "5", false},
        {1, "300", 0x05, false, 0x05, "05", "5", false},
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

TEST(DataCell, TheStatusLineSaysWhyAnEntryIsRefused) {
    // These endings state what the cell accepts. They depend on the column alone, so the reason in
    // front of them is what varies between entries.
    const char hexRule[] = "; en «Hex» escriba dos cifras hexadecimales, de 00 a FF.";
    const char decRule[] = "; en «Dec» escriba de 0 a 255, o de -128 a -1 (con signo).";
    const struct {
        int column;
        const char *typed;
        // The reason follows what is wrong with the text: 1FF is valid hexadecimal but too big, zz
        // is not hexadecimal, A is one digit short. Blanks alone count as an empty cell. An
        // accepted entry gives an empty status.
        std::string status;
    } cases[] = {
        {0, "1FF", std::string("Dato no válido en $1F: «1FF» no cabe en un byte") + hexRule},
        {0, "zz", std::string("Dato no válido en $1F: «zz» no es hexadecimal") + hexRule},
        {0, "A", std::string("Dato no válido en $1F: «A» tiene una sola cifra") + hexRule},
        {0, "", std::string("Dato no válido en $1F: celda vacía") + hexRule},
        {1, "300", std::string("Dato no válido en $1F: «300» no cabe en un byte") + decRule},
        {1, "-200", std::string("Dato no válido en $1F: «-200» no cabe en un byte") + decRule},
        {1, "99999999999999999999999",
         std::string("Dato no válido en $1F: «99999999999999999999999» no cabe en un byte") +
             decRule},
        {1, "zz", std::string("Dato no válido en $1F: «zz» no es un número decimal") + decRule},
        {1, "12a", std::string("Dato no válido en $1F: «12a» no es un número decimal") + decRule},
        {1, "  ", std::string("Dato no válido en $1F: celda vacía") + decRule},
        {1, "-5", ""},
        {0, "fb", ""},
    };
    for (const auto &c : cases) {
        // The status is made from the address and the edit alone, so the edit has to carry the
        // typed text and the reason for refusing it.
        EXPECT_EQ(dataCellStatus(0x1F, editDataCell(c.column, c.typed, 0x11)), c.status)
            << c.column << " '" << c.typed << "'";
    }
}

// Collects log lines for comparison. The sink keeps a pointer to this object, so the object must
// stay where it is and outlive whatever holds the sink; the tests declare it before the FileAccess
// for that reason.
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
    // Asking for more bytes than the file has is a failure, not a short read. It leaves the object
    // usable, as the next read of exactly three bytes shows.
    EXPECT_FALSE(file.readInto(buffer, 4));
    EXPECT_TRUE(file.readInto(buffer, 3));
    EXPECT_EQ(buffer[2], 'c');
    // Neither read may touch the byte after the file's three.
    EXPECT_EQ(buffer[3], 9);

    const std::uint8_t bytes[2] = {1, 2};
    file.setPath(dir.file("out.bin"));
    EXPECT_TRUE(file.writeFrom(bytes, 2));
    EXPECT_EQ(read_file(dir.file("out.bin")), std::string("\x01\x02", 2));
    file.setPath(dir.file("no/dir/out.bin"));
    // A missing folder is not created for the write.
    EXPECT_FALSE(file.writeFrom(bytes, 2));

    file.setPath(dir.file("missing.bin"));
    EXPECT_EQ(file.fileSize(), -1);
    // Apart from the four paths, just the size of the missing file leaves lines in the log. The
    // size asked without a path, the read that was too long and the failed write add nothing.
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
    // What size a directory reports is left open. The chain calls readInto only when a caller with
    // a 512-byte buffer would, so the buffer cannot overflow, and such a read has to fail. The
    // null sink means that nothing is logged.
    EXPECT_FALSE(size > 0 && size <= 512 && file.readInto(buffer, size));
}

// Only regular files are opened: a FIFO would wait for a writer (or reader) for good.
TEST(FileAccessTest, OnlyRegularFilesAreOpened) {
    temp_dir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &path : {fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        log_capture log;
        FileAccess file(log.sink());
        file.setPath(path);
        EXPECT_EQ(file.fileSize(), -1);
        std::uint8_t buffer[4];
        EXPECT_FALSE(file.readInto(buffer, 4));
        EXPECT_FALSE(file.writeFrom(buffer, 4));
        // The two error lines come once, from fileSize; the refused read and write after it add
        // none.
        EXPECT_EQ(log.lines, (std::vector<std::string>{"fichero: ruta del fichero: " + path,
                                                       "fichero: Imposible abrir fichero es NULL.",
                                                       "fichero: Imposible hacer seekg."}));
    }
}

// A source is handed to the assembler only as a regular file of at most 4 MB.
TEST(SourceFile, OnlyRegularFilesUpToTheLimitAreAssembled) {
    temp_dir dir;
    const std::string fifo = dir.file("fifo.asm");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The file is made empty and then stretched, so even the 2 GiB case costs next to no space or
    // time.
    const auto sized = [&](const char *name, std::uintmax_t size) {
        const std::string path = dir.file(name);
        write_file(path, "");
        std::filesystem::resize_file(path, size); // sparse: no disk taken
        return path;
    };
    const struct {
        std::string path;
        // The limit itself is still fine and one byte more is too large. Something that is not a
        // regular file gives notAFile, and so does a path with nothing at it.
        SourceCheck check;
    } cases[] = {
        {sized("small.asm", 12), SourceCheck::fine},
        {sized("limit.asm", largestSourceBytes), SourceCheck::fine},
        {sized("over.asm", largestSourceBytes + 1), SourceCheck::tooLarge},
        {sized("huge.asm", std::uintmax_t(2) << 30), SourceCheck::tooLarge},
        {fifo, SourceCheck::notAFile},
        {dir.path(), SourceCheck::notAFile},
        {dir.file("none.asm"), SourceCheck::notAFile},
        {"/dev/zero", SourceCheck::notAFile},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(checkSource(c.path), c.check);
    }
    std::uintmax_t size = 0;
    // The size is an optional second result. It is filled in for a file that is too large, because
    // the message for the user quotes it: 4 * 1024 * 1024 + 1 = 4194305.
    EXPECT_EQ(checkSource(dir.file("over.asm"), &size), SourceCheck::tooLarge);
    EXPECT_EQ(sourceTooLargeText(size),
              "El fuente ocupa 4194305 bytes: el depurador no ensambla fuentes de más de 4 MB.");
}

TEST(FileAccessTest, FullDiskIsAFailedWrite) {
    // /dev/full is a Linux device whose writes fail for lack of space. The test is skipped on
    // systems that do not have it.
    if (!file_exists("/dev/full")) {
        GTEST_SKIP();
    }
    FileAccess file(nullptr);
    file.setPath("/dev/full");
    std::uint8_t bytes[256] = {};
    EXPECT_FALSE(file.writeFrom(bytes, sizeof bytes));
}

// A write that fails part-way (here the file size limit) keeps the old data memory whole, and
// leaves no new file beside it.
TEST(FileAccessTest, AFailedWriteKeepsTheOldFile) {
    temp_dir dir;
    write_file(dir.file("data.bin"), "old data");
    FileAccess file(nullptr);
    file.setPath(dir.file("data.bin"));
    const std::uint8_t bytes[256] = {1};
    rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Passing the size limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error instead, which is the failure wanted here.
    const auto signal_before = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = before;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the soft limit
    // again afterwards.
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    // The result is kept and checked later. The limit holds for the whole process, so a report
    // written to a file by the test framework would fail too until the limit is restored.
    const bool written = file.writeFrom(bytes, sizeof bytes);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, signal_before);
    EXPECT_FALSE(written);
    EXPECT_EQ(read_file(dir.file("data.bin")), "old data");
    // One entry means that data.bin is alone in the folder, with no half-written file left next to
    // it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
    // With the limit lifted, the same object writes normally and the new data replaces the old.
    EXPECT_TRUE(file.writeFrom(bytes, sizeof bytes));
    EXPECT_EQ(read_file(dir.file("data.bin")).size(), sizeof bytes);
}

// kyrasm's 2 with nothing said is a work folder that took neither the image nor the reason.
TEST(ToolMessages, AnImageNotWrittenWithoutAReason) {
    temp_dir dir;
    write_file(dir.file("empty.txt"), "");
    write_file(dir.file("said.txt"), "Can't read source file 'p.asm'\n");
    const struct {
        int result;
        const char *errors;
        // True when the status is 2 and the errors file is empty or missing. If the tool said
        // something, or ended with another status, this reason must not be given.
        bool full;
    } cases[] = {
        {2, "empty.txt", true},  {2, "missing.txt", true},  {2, "said.txt", false},
        {7, "empty.txt", false}, {0, "missing.txt", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.errors + std::string(" ") + std::to_string(c.result));
        const std::string reason =
            unwrittenImageReason(c.result, dir.file(c.errors), dir.path() + "/");
        // rfind with position 0 matches at the start of the text only. The rest holds the free
        // space, which changes from run to run, so just the beginning is compared. The folder is
        // passed with a final slash but named without it.
        EXPECT_EQ(reason.rfind("No se pudo escribir el binario en la carpeta de trabajo "
                               "(\u00bfdisco lleno?). Libre en " +
                                   dir.path() + ": ",
                               0) == 0,
                  c.full)
            << reason;
    }
}

// Points TMPDIR at a folder of the test's own and removes XDG_RUNTIME_DIR, so that
// prepareWorkFiles finds nothing of the real user's. Both variables belong to the whole process,
// which is why TearDown has to act on them again.
class WorkFilesTest : public testing::Test {
  protected:
    void SetUp() override {
        setenv("TMPDIR", dir.path().c_str(), 1);
        const char *runtime = std::getenv("XDG_RUNTIME_DIR");
        // getenv may return null, which must not reach a std::string. An unset variable and an
        // empty one are both kept as empty, and TearDown then sets nothing.
        savedRuntime = runtime != nullptr ? runtime : "";
        unsetenv("XDG_RUNTIME_DIR");
    }
    void TearDown() override {
        unsetenv("TMPDIR");
        if (!savedRuntime.empty()) {
            setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
        }
    }
    // The user's number is part of the name, so users who share a temporary folder get different
    // directories.
    std::string privateDir() const { return dir.file("kyr-" + std::to_string(getuid())); }
    temp_dir dir;
    std::string savedRuntime;
};

// Uses lstat so that a symbolic link is judged as a link and not by its target. The mode must be
// exactly 0700: access for others and missing rights for the owner both fail.
bool isPrivateDirectory(const std::string &path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 0777) == 0700;
}

TEST_F(WorkFilesTest, CreatesAPrivateDirectory) {
    std::string problem;
    const auto files = prepareWorkFiles(problem);
    ASSERT_TRUE(files) << problem;
    EXPECT_EQ(files->image, privateDir() + "/KYRASM_temporal.bin");
    EXPECT_EQ(files->listing, privateDir() + "/KYRASM_temporal.asm");
    EXPECT_EQ(files->errors, privateDir() + "/KYRASM_errores.txt");
    EXPECT_EQ(files->notice, "");
    EXPECT_TRUE(isPrivateDirectory(privateDir()));
    // On the second call the directory already exists, and this must not count as an entry planted
    // by someone else.
    EXPECT_TRUE(prepareWorkFiles(problem)); // and uses it again
}

TEST_F(WorkFilesTest, TheUsersRuntimeFolderComesFirst) {
    const std::string runtime = dir.file("run");
    const struct {
        const char *name;
        mode_t mode;
        // Inside the runtime folder the directory is plainly kyr, without the user's number. A
        // runtime folder that others can enter is passed over, and the one under TMPDIR is used
        // without an error.
        std::string expected;
    } cases[] = {
        {"private", 0700, runtime + "/kyr/"},
        {"open to others", 0755, privateDir() + "/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mkdir(runtime.c_str(), c.mode);
        // The process's umask takes bits away from the mode given to mkdir. chmod is not subject
        // to it, so the folder gets exactly the mode of the case.
        chmod(runtime.c_str(), c.mode);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        std::string problem;
        const auto files = prepareWorkFiles(problem);
        ASSERT_TRUE(files) << problem;
        EXPECT_EQ(files->directory, c.expected);
        EXPECT_TRUE(isPrivateDirectory(files->directory));
        // The folder is removed so that the next case can create it with its own mode.
        std::filesystem::remove_all(runtime);
    }
}

// Another user may plant the usual name; the user cannot remove it, so the work goes on in a
// fresh private directory, named for the log.
TEST_F(WorkFilesTest, PlantedEntriesAreLeftAloneForAFreshDirectory) {
    // The link's target is itself a private directory with mode 0700, so the link case can be
    // refused just for being a link.
    const std::string target = dir.file("elsewhere");
    mkdir(target.c_str(), 0700);
    const struct {
        const char *name;
        std::function<void()> plant;
        std::string why;
    } cases[] = {
        {"symbolic link", [&] { ASSERT_EQ(symlink(target.c_str(), privateDir().c_str()), 0); },
         " es un enlace simbólico"},
        {"plain file", [&] { write_file(privateDir(), "x"); }, " no es un directorio"},
        {"open to others",
         [&] {
             mkdir(privateDir().c_str(), 0777);
             // mkdir's 0777 is cut down by the umask, and with a umask of 077 the directory would
             // even be private. chmod makes it open to others for certain.
             chmod(privateDir().c_str(), 0777);
         },
         " es accesible para otros usuarios"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.plant();
        std::string problem;
        const auto files = prepareWorkFiles(problem);
        ASSERT_TRUE(files) << problem;
        // The directory is given with a final slash. It is cut off because the notice names the
        // directory without one, and because lstat would follow a symbolic link if the path ended
        // in a slash.
        const std::string fresh = files->directory.substr(0, files->directory.size() - 1);
        // The fresh name is the usual one, a hyphen and an ending that the test leaves open.
        EXPECT_EQ(fresh.rfind(privateDir() + "-", 0), 0u) << fresh;
        EXPECT_TRUE(isPrivateDirectory(fresh));
        EXPECT_EQ(files->notice, "Directorio de trabajo rechazado (" + privateDir() + c.why +
                                     "); se usa " + fresh);
        // The same directory serves the rest of the run, without a new note.
        const auto again = prepareWorkFiles(problem);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->directory, files->directory);
        // The notice belongs to the change of directory, not to its use, so the second call
        // returns it empty.
        EXPECT_EQ(again->notice, "");
        // remove deletes a link itself and not what it points to, so the target is still there for
        // the check after the loop.
        std::filesystem::remove(privateDir());
        // With the fresh directory gone, the next case has to get another one and give its own
        // notice.
        std::filesystem::remove_all(fresh);
    }
    // Nothing may have been written through the link into the directory behind it.
    EXPECT_TRUE(std::filesystem::is_empty(target));
}

TEST_F(WorkFilesTest, NoPlaceAtAllIsAProblem) {
    setenv("TMPDIR", dir.file("missing").c_str(), 1);
    std::string problem;
    // A TMPDIR that does not exist is neither created nor replaced by another place. The result is
    // empty, and the problem text names the folder.
    EXPECT_FALSE(prepareWorkFiles(problem));
    EXPECT_NE(problem.find(dir.file("missing")), std::string::npos);
}

TEST(Utf8Repair, InvalidSequencesBecomeReplacementCharacters) {
    const std::string u = "\xEF\xBF\xBD"; // U+FFFD
    const struct {
        const char *name;
        // The number of marks depends on how far a sequence was valid. E2 82 is a good beginning
        // cut short and becomes one mark. C0 cannot start a character, ED cannot be followed by
        // A0, nor F4 by 90, so there each byte gets its own mark: two, three and four. A valid
        // byte after a broken sequence is kept, as the z shows.
        std::string bytes, text;
    } cases[] = {
        {"ASCII and valid UTF-8 unchanged", "a\xC3\xB1o \xE2\x82\xAC \xF0\x9F\x98\x80",
         "a\xC3\xB1o \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a character reported byte by byte", "\"\xC3\": x.\n\"\xB1\": x.\n",
         "\"" + u + "\": x.\n\"" + u + "\": x.\n"},
        {"Latin-1", "a\xF1o", "a" + u + "o"},
        {"cut at the end", "ab\xE2\x82", "ab" + u},
        {"cut before ASCII", "\xE2\x82z", u + "z"},
        {"overlong", "\xC0\xAF", u + u},
        {"surrogate", "\xED\xA0\x80", u + u + u},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u + u + u + u},
        {"NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(repairUtf8(c.bytes), c.text);
    }
}

TEST(ToolMessages, WhyAToolGaveNoResult) {
    const struct {
        // The three named results mean that the tool gave no status of its own. A number such as 0
        // or 7 came from the tool, so there is no failure to explain and the reason is empty.
        int result;
        const char *reason;
    } cases[] = {
        {tool_result::notStarted,
         "No se encuentra el programa kyrasm en la ruta de búsqueda (PATH)."},
        {tool_result::timedOut, "El programa kyrasm no terminó en 10 segundos y se ha detenido."},
        {tool_result::abnormal,
         "El programa kyrasm terminó de forma anómala, sin dar un resultado."},
        {0, ""},
        {7, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(toolFailureReason("kyrasm", c.result), c.reason) << c.result;
    }
}

TEST(ToolRunner, ExitStatusArgumentsAndStandardError) {
    temp_dir dir;
    // The name holds a space, both kinds of quote, a dollar sign and a percent sign. It reaches
    // the tool unchanged only if the arguments are passed as they are, without a shell to split or
    // expand them.
    const std::string weird = dir.file("a b'\"$HOME%x.asm");
    write_file(weird, "RET 5\n");
    const std::string errors = dir.file("errors.txt");
    // The errors file already has text in it. The comparison below covers the whole file, so that
    // text must be gone and not merely have the new lines added to it.
    write_file(errors, "old content that is longer than the new one");
    // The tool's own exit status, 7 for this faulty source, is returned as it is.
    EXPECT_EQ(runTool({KYRASM_PATH, weird, dir.file("out.bin")}, errors), 7);
    EXPECT_EQ(read_file(errors),
              "Line 1: syntax error.\nfatal error: no binary code was generated\n");
    EXPECT_EQ(runTool({"kyr-no-such-tool-anywhere"}), tool_result::notStarted);
}

TEST(ToolRunner, ToolsThatDoNotEndWell) {
    using namespace std::chrono_literals;
    const struct {
        std::vector<std::string> arguments;
        // The last case matters because shells use 127 for a command that was not found. Here the
        // program did start, so its 127 must not be mistaken for notStarted.
        int expected;
    } cases[] = {
        {{"sleep", "20"}, tool_result::timedOut},            // ended past the limit
        {{"sh", "-c", "kill -9 $$"}, tool_result::abnormal}, // killed by a signal
        {{"sh", "-c", "exit 127"}, 127},                     // its own status passes through
    };
    for (const auto &c : cases) {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(runTool(c.arguments, "", 300ms), c.expected) << c.arguments.back();
        // The first case would sleep for 20 seconds. Returning within 5 shows that the tool was
        // stopped at the 300 ms limit and not waited for.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << c.arguments.back();
    }
}

// The debugger runs the kyrasm beside it before any other on the search path: a tool named here
// is put beside this test program, on a private search path, on both or on neither.
TEST(ToolPath, BesideTheProgramFirstThenTheSearchPath) {
    // The process number keeps the name apart from installed programs and from another run of this
    // test that uses the same folder.
    const std::string name = "kyr-probe-" + std::to_string(getpid());
    const std::string beside = ownDirectory() + "/" + name;
    // Makes sure that ownDirectory gives this program's folder before anything is written there.
    // The program's name is spelled out, so renaming it means changing this line.
    ASSERT_TRUE(file_exists(ownDirectory() + "/debugger_files_test"));
    temp_dir searchPath;
    const std::string onPath = searchPath.file(name);
    const std::string savedPath = std::getenv("PATH");
    // The search path is now the empty temporary folder alone. The probe scripts still run because
    // their first line names /bin/sh in full.
    setenv("PATH", searchPath.path().c_str(), 1);
    // The script does nothing but end with the given status, which tells which copy was run: 3 for
    // the one beside the program, 4 for the one on the path.
    const auto tool = [](const std::string &path, int status, mode_t mode) {
        write_file(path, "#!/bin/sh\nexit " + std::to_string(status) + "\n");
        chmod(path.c_str(), mode);
    };
    const struct {
        const char *layout;
        mode_t besideMode; // 0: nothing beside
        bool onPath;
        int expected;
    } cases[] = {
        {"beside only", 0755, false, 3},
        {"beside and on the path", 0755, true, 3},
        {"on the path only", 0, true, 4},
        {"not executable beside, on the path", 0644, true, 4},
        {"neither", 0, false, tool_result::notStarted},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout);
        if (c.besideMode != 0) {
            tool(beside, 3, c.besideMode);
        }
        if (c.onPath) {
            tool(onPath, 4, 0755);
        }
        // The full path is returned only when the file beside the program can be executed.
        // Otherwise the bare name comes back, which leaves the choice to the search path; a file
        // with mode 0644 is passed over in this way.
        EXPECT_EQ(toolPath(name), c.besideMode == 0755 ? beside : name);
        EXPECT_EQ(runTool({name}), c.expected);
        // A case may have made just one of the two files, or none. Removing a missing file merely
        // returns an error, which is ignored, and the next case starts with neither.
        std::remove(beside.c_str());
        std::remove(onPath.c_str());
    }
    // The tests that run later in this process need the real search path to find tools such as
    // sleep and sh.
    setenv("PATH", savedPath.c_str(), 1);
}

} // namespace
