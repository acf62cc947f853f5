// kyrlsp spoken to as an editor speaks to it, over pipes: its diagnostics against kyrasm's own
// words, the place each one marks, every request it answers, and what it does with bad input.
#include "tests/lsp/lsp_client.h"
#include "tests/support/run_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

using nlohmann::json;

namespace {

// Every helper and test speaks of this one document, so the edits a rename returns can be looked
// up under the same key.
const std::string uri = "file:///tmp/programa.asm";

json text_document() {
    return {{"uri", uri}};
}

// Builds the params shared by the position requests. Line and character count from zero, so at(2,
// 7) is the eighth column of the third line. References and rename add their own field to the
// object before sending it.
json at(unsigned line, unsigned character) {
    return {{"textDocument", text_document()},
            {"position", {{"line", line}, {"character", character}}}};
}

// Opens the source and returns the diagnostics published for it.
json diagnose(lsp_client &client, const std::string &text, const std::string &method = "didOpen") {
    // Any method other than "didOpen" is sent as didChange, which needs the document to be open
    // already.
    if (method == "didOpen") {
        client.notify("textDocument/didOpen",
                      {{"textDocument",
                        {{"uri", uri}, {"languageId", "kyr"}, {"version", 1}, {"text", text}}}});
    } else {
        // A change with a text and no range replaces the whole document, so nothing of the earlier
        // source remains to affect the result.
        client.notify("textDocument/didChange",
                      {{"textDocument", {{"uri", uri}, {"version", 2}}},
                       {"contentChanges", json::array({{{"text", text}}})}});
    }
    // Reads and drops messages until the diagnostics come. A reply still owed to an earlier
    // request would be lost here, so callers must have read theirs first. Null or unparsable input
    // ends the wait with a null value, which differs from the empty array of a source without
    // faults.
    for (;;) {
        const json message = client.receive();
        if (message.is_null() || message.is_discarded()) {
            return json();
        }
        // Replies carry no method, so the empty default lets them pass by instead of throwing.
        if (message.value("method", "") == "textDocument/publishDiagnostics") {
            return message["params"]["diagnostics"];
        }
    }
}

// Writes a range as "line:character-line:character", counted from zero with the end left out. In
// "start: LDI R1, 300" the number fills columns 15 to 17 and gives "0:15-0:18".
std::string range_text(const json &range) {
    std::ostringstream text;
    text << range["start"]["line"] << ":" << range["start"]["character"] << "-"
         << range["end"]["line"] << ":" << range["end"]["character"];
    return text.str();
}

// One diagnostic as "severity range message".
std::vector<std::string> described(const json &diagnostics) {
    std::vector<std::string> lines;
    for (const json &d : diagnostics) {
        // The protocol's severity comes first: 1 is an error and 2 a warning, so a test also fails
        // when a fault keeps its words but changes its weight.
        lines.push_back(std::to_string(d["severity"].get<int>()) + " " + range_text(d["range"]) +
                        " " + d["message"].get<std::string>());
    }
    return lines;
}

} // namespace

TEST(Kyrlsp, DiagnosticsNameTheTokenOrTheLineEndWhereTheFaultWasFound) {
    const struct {
        const char *source;
        std::vector<std::string> expected;
    } cases[] = {
        {"LDI R1, 5\nSTOP\n", {}},
        {"start: LDI R1, 300\n", {"1 0:15-0:18 Line 1 token \"300\": integer is out of range."}},
        // Found at line 2's end, named after line 3 as kyrasm names it.
        {"LDI R1, 1\nSTOPP\nSTOP\n", {"1 1:5-1:5 Line 3: syntax error."}},
        {"ADD R1", {"1 0:6-0:6 Line 1: syntax error."}},
        {"RET 5\n", {"1 0:0-0:5 Line 1: syntax error."}},
        {"  JMP fin\r\nSTOP\r\n", {"1 0:6-0:9 Line 1 token \"FIN\": undefined label."}},
        {"x: RET\nX: RET\n", {"1 1:0-1:1 Line 2 token \"X\": redefined label."}},
        // Each of two equal tokens on one line is marked once.
        {"LDI R1, % 5 %\n",
         {"2 0:8-0:9 Line 1 token \"%\": unexpected character was ignored.",
          "2 0:12-0:13 Line 1 token \"%\": unexpected character was ignored."}},
        // Columns count UTF-16 units: "é" is one, though the assembler sees two bytes.
        {"é LDI R1, 0b101\n",
         {"2 0:0-0:1 Line 1 token \"\xEF\xBF\xBD\": unexpected character was ignored.",
          "2 0:0-0:1 Line 1 token \"\xEF\xBF\xBD\": unexpected character was ignored.",
          "1 0:10-0:15 Line 1 token \"0b101\": binary literal does not have the right length."}},
        // A lone carriage return ends the editor's line, not the assembler's.
        {"LDI R1, $100\rSTOP\n",
         {"1 0:8-0:12 Line 1 token \"$100\": hexadecimal literal is too long.",
          "1 0:0-1:4 Line 1: syntax error."}},
        {"\x01LDI R1, 1\n", {"2 0:0-0:1 Line 1 token \"\x01\": unexpected character was ignored."}},
    };
    lsp_client client({KYRLSP_PATH});
    client.start();
    bool first = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        // One server takes all the cases: the first opens the document and the rest change it.
        // Each expected list is complete, so a diagnostic left over from the case before would
        // make the next one fail.
        const json diagnostics = diagnose(client, c.source, first ? "didOpen" : "didChange");
        first = false;
        EXPECT_EQ(described(diagnostics), c.expected);
    }
}

// Runs kyrasm on each file and gives the same text to the server, then asks for the same messages
// in the same order. No expected words are written here, so a reworded message must change in both
// programs.
TEST(Kyrlsp, DiagnosticsAreKyrasmsOverEveryFixture) {
    std::vector<std::filesystem::path> files;
    for (const char *folder : {TEST_DATA_DIR "/../asm", EXAMPLES_DIR}) {
        for (const auto &entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".asm") {
                files.push_back(entry.path());
            }
        }
    }
    // A directory is listed in no fixed order, so the paths are sorted to make runs repeatable.
    // The two generated files are added afterwards and come last.
    std::sort(files.begin(), files.end());
    std::string longest;
    for (int i = 0; i < 258; ++i) {
        longest += "RET\n";
    }
    std::string faulty; // more faults than the assembler reports
    for (int i = 0; i < 1005; ++i) {
        faulty += "LDI R1, 300\n";
    }
    temp_dir dir;
    write_file(dir.file("longest.asm"), longest);
    write_file(dir.file("faulty.asm"), faulty);
    files.emplace_back(dir.file("longest.asm"));
    files.emplace_back(dir.file("faulty.asm"));

    lsp_client client({KYRLSP_PATH});
    client.start();
    for (const auto &file : files) {
        SCOPED_TRACE(file.string());
        // Only the error output is compared. The binary goes to one path that every run shares,
        // and it is not read.
        const process_result tool = run_process({KYRASM_PATH, file.string(), dir.file("s.bin")});
        std::vector<std::string> words;
        std::istringstream lines(tool.err);
        for (std::string line; std::getline(lines, line);) {
            // This closing line speaks of the run as a whole and not of a place in the source, so
            // no diagnostic matches it. Every other line must have one.
            if (line != "fatal error: no binary code was generated") {
                words.push_back(line);
            }
        }
        std::vector<std::string> seen;
        const std::string text = read_file(file.string());
        for (const json &d : diagnose(client, text)) {
            seen.push_back(d["message"]);
            // Every mark lies on a line of the source.
            EXPECT_LE(d["range"]["end"]["line"].get<int>(),
                      std::count(text.begin(), text.end(), '\n'));
        }
        EXPECT_EQ(seen, words);
        // Two files are generated above, so more than ten means that the folders gave at least
        // nine. A wrong folder path can't quietly leave the test with little to compare.
        EXPECT_GT(files.size(), 10u);
    }
}

// One source is opened once and each request is asked of it. The numbers beside its lines are the
// protocol's, counted from zero, and the positions below depend on the exact columns, so an edit
// to the source means recounting them.
TEST(Kyrlsp, AnswersEveryRequestOnNamesInstructionsAndNumbers) {
    const std::string source = ".EQU MAX = 200\n"     // 0
                               "start: LDI R1, MAX\n" // 1
                               "loop: SUBI R1, $2A\n" // 2
                               "      BREQ fin\n"     // 3
                               "      JMP LOOP\n"     // 4
                               "fin:  STOP ; -1\n";   // 5
    lsp_client client({KYRLSP_PATH});
    const json capabilities = client.start()["result"]["capabilities"];
    for (const char *provider :
         {"hoverProvider", "definitionProvider", "referencesProvider", "renameProvider",
          "documentSymbolProvider", "completionProvider", "inlayHintProvider"}) {
        EXPECT_TRUE(capabilities.contains(provider)) << provider;
    }
    // Compared with an empty array and not just tested for emptiness, since diagnose gives null
    // when the server stops talking.
    EXPECT_EQ(diagnose(client, source), json::array());

    // Hovers: each kind of word, and what its text must hold.
    const struct {
        unsigned line, character;
        std::vector<std::string> holds;
    } hovers[] = {
        {2,
         7,
         {"SUBI Ra, k", "Ra ← Ra - k", "11010aaa kkkkkkkk", "Ciclos: 3", "FETCH",
          "IR<-CODE_MEM[PC];PC<-PC+1;", "REG[IR10-8]<-AC;"}},
        {3, 7, {"BREQ k", "Z = 1", "00110000 kkkkkkkk", "Ciclos: 3 si salta, 2 si no"}},
        {1, 12, {"R1", "bits 10-8"}},
        {2, 16, {"decimal: 42", "con signo: 42", "$2A", "0b00101010"}},
        {0, 12, {"decimal: 200", "con signo: -56", "$C8", "0b11001000"}},
        {4, 12, {"LOOP", "dirección $01 (1)", "línea 3", "loop: SUBI R1, $2A"}},
        {1, 16, {"MAX", ".EQU", "valor $C8 (200)", "línea 1"}},
    };
    for (const auto &h : hovers) {
        SCOPED_TRACE(std::to_string(h.line) + ":" + std::to_string(h.character));
        const json reply = client.request("textDocument/hover", at(h.line, h.character));
        const std::string text = reply["result"]["contents"]["value"];
        for (const std::string &part : h.holds) {
            EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
        }
    }
    // Column 14 is the 1 of "-1" after the semicolon. It looks like a number, but inside a comment
    // it must get no hover.
    EXPECT_TRUE(client.request("textDocument/hover", at(5, 14))["result"].is_null()); // comment

    const json definition = client.request("textDocument/definition", at(4, 12))["result"];
    EXPECT_EQ(range_text(definition["range"]), "2:0-2:4");
    EXPECT_EQ(definition["uri"], uri);

    json references_params = at(2, 1);
    references_params["context"] = {{"includeDeclaration", false}};
    const json references = client.request("textDocument/references", references_params);
    // An assertion that stops the test, because the next line indexes the first element.
    ASSERT_EQ(references["result"].size(), 1u);
    EXPECT_EQ(range_text(references["result"][0]["range"]), "4:10-4:14");

    json rename = at(3, 12);
    rename["newName"] = "final";
    const json edits = client.request("textDocument/rename", rename)["result"]["changes"][uri];
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(range_text(edits[0]["range"]), "3:11-3:14");
    EXPECT_EQ(range_text(edits[1]["range"]), "5:0-5:3");
    EXPECT_EQ(edits[1]["newText"], "final");
    // Refused: another name of the source in other case, a keyword, a register.
    for (const char *clash : {"Loop", "add", "r7", "1x"}) {
        rename["newName"] = clash;
        EXPECT_TRUE(client.request("textDocument/rename", rename).contains("error")) << clash;
    }

    // The rename above only proposed edits and no change was sent, so the label is still "fin"
    // here. Its address is $04 because the four instructions before it take $00 to $03, while .EQU
    // takes none.
    const json symbols = client.request("textDocument/documentSymbol",
                                        {{"textDocument", text_document()}})["result"];
    std::vector<std::string> names;
    for (const json &s : symbols) {
        names.push_back(s["name"].get<std::string>() + " " + s["detail"].get<std::string>() + " " +
                        range_text(s["selectionRange"]));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"MAX $C8 0:5-0:8", "start $00 1:0-1:5",
                                               "loop $01 2:0-2:4", "fin $04 5:0-5:3"}));

    const json items = client.request("textDocument/completion", at(3, 0))["result"];
    std::vector<std::string> labels;
    for (const json &item : items) {
        labels.push_back(item["label"].get<std::string>() + " " +
                         item.value("detail", std::string()));
    }
    // Order and further items are left free. Labels and constants are offered in upper case,
    // unlike the symbols, which keep the spelling of the source.
    for (const char *expected : {"ADDI ADDI Ra, k", "ST ST (Rb), Ra", "BRLO BRLO k",
                                 "R7 registro 7", "LOOP etiqueta $01", "MAX .EQU $C8"}) {
        EXPECT_NE(std::find(labels.begin(), labels.end(), expected), labels.end()) << expected;
    }

    json hint_params = {
        {"textDocument", text_document()},
        {"range",
         {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 4}, {"character", 0}}}}}};
    std::vector<std::string> hints;
    const json hint_reply = client.request("textDocument/inlayHint", hint_params);
    SCOPED_TRACE(hint_reply.dump());
    for (const json &hint : hint_reply["result"]) {
        hints.push_back(hint["label"].get<std::string>() + "@" +
                        std::to_string(hint["position"]["line"].get<int>()));
    }
    EXPECT_EQ(hints, (std::vector<std::string>{"$00@1", "$01@2", "$02@3", "$03@4"}));

    EXPECT_TRUE(client.request("shutdown", nullptr)["result"].is_null());
    client.notify("exit", nullptr);
    EXPECT_EQ(client.wait(), 0);
}

// The header counts bytes, not characters, which is what size() gives: "{}" becomes
// "Content-Length: 2", a blank line and the two bytes.
std::string framed(const std::string &body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(Kyrlsp, BadInputGetsAnErrorOrIsPassedOverAndTheServerGoesOn) {
    const std::string body = R"({"jsonrpc":"2.0","id":7,"method":"shutdown"})";
    // The lengths written by hand match their bodies, so the fault is in the content and the next
    // message starts where the server expects it. The NUL case gives its size, 21 bytes of header
    // and 3 of body, because a plain literal would end at the NUL.
    const struct {
        const char *what;
        std::string bytes; // sent before a well-formed request
        int error;         // the code of the error reply it gets first, 0 for none
    } cases[] = {
        {"no length", "Content-Type: x\r\n\r\n", -32700},
        {"length not a number", "Content-Length: ten\r\n\r\n", -32700},
        {"not JSON", "Content-Length: 5\r\n\r\n{\"a\":", -32700},
        {"a NUL byte in the body", std::string("Content-Length: 3\r\n\r\n{\0}", 24), -32700},
        {"not an object", "Content-Length: 7\r\n\r\n[1,2,3]", -32600},
        {"no method", framed(R"({"jsonrpc":"2.0","id":1})"), -32600},
        {"unknown method", framed(R"({"jsonrpc":"2.0","id":2,"method":"kyr/nada"})"), -32601},
        {"params of the wrong kind",
         framed(R"({"jsonrpc":"2.0","id":3,"method":"textDocument/hover","params":5})"), -32602},
        {"hover without a document",
         framed(R"({"jsonrpc":"2.0","id":4,"method":"textDocument/hover","params":{}})"), -32602},
        {"unknown notification", framed(R"({"jsonrpc":"2.0","method":"kyr/nada"})"), 0},
        {"a hover where a string is a number",
         framed(
             R"({"jsonrpc":"2.0","id":5,"method":"textDocument/hover","params":{"textDocument":{"uri":5},"position":{"line":"a"}}})"),
         -32602},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own server, since the well-formed request that follows is a shutdown.
        lsp_client client({KYRLSP_PATH});
        client.start();
        client.send_raw(c.bytes);
        client.send_raw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        json first = client.receive();
        // With 0, the message already read must be the answer to id 7, which shows that the
        // unknown notification got no reply at all.
        if (c.error != 0) {
            ASSERT_TRUE(first.contains("error")) << first.dump();
            EXPECT_EQ(first["error"]["code"], c.error);
            first = client.receive();
        }
        EXPECT_EQ(first["id"], 7) << first.dump(); // and the server still answers
        EXPECT_TRUE(first.contains("result"));
    }
}

TEST(Kyrlsp, HugeDocumentsNulBytesAndTheWaysOut) {
    {
        lsp_client client({KYRLSP_PATH});
        // Before initialize a request is refused and the server waits for it.
        EXPECT_EQ(client.request("textDocument/hover", at(0, 0))["error"]["code"], -32002);
        client.start();
        // Ten megabytes of source: its faults at both ends are still found and marked.
        std::string huge = "JMP fin\n";
        unsigned lines = 1;
        // The size is checked before each addition, so the text ends just past 10 × 1024 × 1024
        // bytes. The variable lines counts the newlines, so it is also the zero-based number of
        // the last line, which has none of its own. The message, counting from 1, says lines + 1.
        while (huge.size() < 10u << 20) {
            huge += "; una línea de comentario, y otra, y otra\n";
            ++lines;
        }
        huge += "LDI R1, 999";
        const json diagnostics = diagnose(client, huge);
        ASSERT_EQ(diagnostics.size(), 2u);
        // The last line's fault comes first: a label may be defined after its use, so "fin" is
        // known to be missing only once the whole source has been read.
        EXPECT_EQ(diagnostics[0]["message"],
                  "Line " + std::to_string(lines + 1) + " token \"999\": integer is out of range.");
        EXPECT_EQ(range_text(diagnostics[0]["range"]),
                  std::to_string(lines) + ":8-" + std::to_string(lines) + ":11");
        EXPECT_EQ(diagnostics[1]["message"], "Line 1 token \"FIN\": undefined label.");
        // NUL bytes in the text: dropped with a warning, as kyrasm drops them.
        const json nul = diagnose(client, std::string("RET\0\n", 5), "didChange");
        ASSERT_EQ(nul.size(), 1u);
        EXPECT_EQ(nul[0]["message"], "Line 1 token \"\": unexpected character was ignored.");
        EXPECT_EQ(range_text(nul[0]["range"]), "0:3-0:4");
        EXPECT_TRUE(client.request("shutdown", nullptr).contains("result"));
        // After shutdown the server still answers, but only to refuse. It stays alive until exit,
        // which then gives status 0.
        EXPECT_EQ(client.request("textDocument/hover", at(0, 0))["error"]["code"], -32600);
        client.notify("exit", nullptr);
        EXPECT_EQ(client.wait(), 0);
    }
    {
        lsp_client client({KYRLSP_PATH});
        client.start();
        client.notify("exit", nullptr); // without shutdown
        EXPECT_EQ(client.wait(), 1);
    }
    {
        lsp_client client({KYRLSP_PATH});
        client.start();
        // The header promises 100 bytes and only 10 follow. The server must take the end of input
        // as the end of the session, and not wait for the other 90.
        client.send_raw("Content-Length: 100\r\n\r\n{\"jsonrpc\"");
        client.close_input(); // the editor went away mid-message
        EXPECT_EQ(client.wait(), 1);
    }
}

TEST(Kyrlsp, HelpAndVersion) {
    const process_result help = run_process({KYRLSP_PATH, "--help"});
    EXPECT_EQ(help.exit_code, 0);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the rest of the help free.
    EXPECT_EQ(help.out.rfind("Uso: kyrlsp", 0), 0u);
    const process_result version = run_process({KYRLSP_PATH, "--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, "kyrlsp " KYR_VERSION "\n");
    const process_result unknown = run_process({KYRLSP_PATH, "--tcp"});
    // An unknown option must end the program with status 1 and be named on the error output,
    // instead of starting a server that waits for input.
    EXPECT_EQ(unknown.exit_code, 1);
    EXPECT_NE(unknown.err.find("--tcp"), std::string::npos);
}
