// The assembler on a source held in memory (the web page's) says and makes exactly what kyrasm
// does for the same source: exit code, diagnostics, image and map, run after run in one process.
#include "asm/assemble_text.h"
#include "tests/support/run_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

std::vector<std::string> sources() {
    std::vector<std::string> texts = {
        "",
        "RET",                                  // no line end at the end
        "LDI R1, 5\r\nSTOP\r\n",                // Windows line ends
        "x: RET\nx: RET\nJMP y\nLDI R1, 300\n", // several errors: the last one's code
        "LDI R1, 5 @\nSTOP\n",                  // a warning only
    };
    std::string longest;
    for (int i = 0; i < 257; ++i) {
        longest += "RET\n";
    }
    texts.push_back(longest);
    for (const char *folder : {TEST_DATA_DIR "/asm", EXAMPLES_DIR}) {
        std::vector<std::filesystem::path> files;
        for (const auto &entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".asm") {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const auto &file : files) {
            texts.push_back(read_file(file.string()));
        }
    }
    return texts;
}

} // namespace

TEST(AssembleText, SaysAndMakesWhatKyrasmDoes) {
    temp_dir dir;
    for (const std::string &source : sources()) {
        SCOPED_TRACE(source.substr(0, 80));
        write_file(dir.file("s.asm"), source);
        const process_result tool = run_process(
            {KYRASM_PATH, "--map", dir.file("s.map"), dir.file("s.asm"), dir.file("s.bin")});
        const text_assembly run = assemble_text(source);
        EXPECT_EQ(run.code, tool.exit_code);
        EXPECT_EQ(run.diagnostics, tool.err);
        if (tool.exit_code == 0) {
            EXPECT_EQ(std::string(run.image.begin(), run.image.end()),
                      read_file(dir.file("s.bin")));
            EXPECT_EQ(run.map, read_file(dir.file("s.map")));
        }
        std::filesystem::remove(dir.file("s.map"));
    }
}

TEST(AssembleText, NamesTheOperandsAndTheLabelsOfInstructions) {
    // TWO has the value of an instruction's address, and is still no instruction's label.
    const text_assembly run = assemble_text(".EQU TWO = 2\n"
                                            "\tLDI R1, TWO\n"
                                            "loop :BREQ done ; fin\n"
                                            "  Done: JMP loop\n"
                                            "LDI R2, 2\n");
    ASSERT_EQ(run.code, 0) << run.diagnostics;
    EXPECT_EQ(run.operand_labels, (std::vector<std::string>{"TWO", "DONE", "LOOP", ""}));
    std::vector<std::string> onInstructions;
    for (const assembled_label &label : run.labels) {
        if (label.on_instruction) {
            onInstructions.push_back(label.name + "=" + std::to_string(label.value));
        }
    }
    EXPECT_EQ(onInstructions, (std::vector<std::string>{"LOOP=1", "DONE=2"}));
}
