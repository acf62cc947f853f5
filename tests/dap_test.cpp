// kyrdap over pipes: a journey on the built-in board as a table of requests with the responses
// and events they bring, malformed and out-of-order input, a pause, and a journey on kyrsim whose
// every value is checked against kyrrun's trace of the same program.
#include "tests/dap_client.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/run_process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sstream>

using json = nlohmann::json;

namespace {

// The line numbers, addresses, register values and display output expected below come from this
// program, so an edit to it, even one that just moves a line, means working them out again.
const std::string subroutine = std::string(EXAMPLES_DIR) + "/subroutine.asm";

// Whether `actual` holds everything `expected` names: objects by key, arrays element by element.
bool holds(const json &actual, const json &expected) {
    if (expected.is_object()) {
        if (!actual.is_object()) {
            return false;
        }
        // Just the keys of `expected` are walked, so extra keys in the response pass, and an empty
        // expected object accepts any object. contains() must come first, as operator[] on a const
        // json needs the key to exist.
        for (auto item = expected.begin(); item != expected.end(); ++item) {
            if (!actual.contains(item.key()) || !holds(actual[item.key()], item.value())) {
                return false;
            }
        }
        return true;
    }
    if (expected.is_array()) {
        if (!actual.is_array() || actual.size() < expected.size()) {
            return false;
        }
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (!holds(actual[i], expected[i])) {
                return false;
            }
        }
        return true;
    }
    return actual == expected;
}

// One request and what it must bring. Null in `body` or `eventBody` leaves that part unchecked,
// and `{}` in a row is such a null, not an empty object; given for `arguments` it is sent as a
// JSON null.
struct Row {
    const char *command;
    json arguments;
    bool success;
    json body;         // what the response's body holds
    const char *event; // an event the request brings, or null
    json eventBody;
};

// Sends the rows in order, waiting for each response and named event before the next request. An
// event that a row doesn't name stays kept in the client, and a later row waiting for the same
// name would take that stale one, so a row whose request brings a stop should name it. An ASSERT
// here returns from play() alone: the calling test goes on after it.
void play(DapClient &dap, const std::vector<Row> &rows) {
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.command) + " " + row.arguments.dump());
        const json response = dap.request(row.command, row.arguments);
        ASSERT_FALSE(response.is_null()) << "no response";
        // The default is the opposite of what is expected, so a response without `success` fails
        // either way.
        EXPECT_EQ(response.value("success", !row.success), row.success) << response.dump();
        if (!row.body.is_null()) {
            EXPECT_TRUE(holds(response.value("body", json::object()), row.body)) << response.dump();
        }
        if (row.event != nullptr) {
            const json event = dap.event(row.event);
            ASSERT_FALSE(event.is_null()) << "no event " << row.event;
            EXPECT_TRUE(row.eventBody.is_null() ||
                        holds(event.value("body", json::object()), row.eventBody))
                << event.dump();
        }
    }
}

json source() {
    return {{"path", subroutine}};
}

// The rows run in one session, so each depends on the stops, memory and breakpoints that earlier
// ones left. Line breakpoints are set between launch and configurationDone, and cleared once an
// instruction breakpoint takes over, so the next continue stops at $0B and the one after it at
// STOP. The stepBack that must fail comes after the restart and before anything has run again.
// Inserting or moving a row can change what later rows should expect.
TEST(Dap, AJourneyOnTheBuiltInBoard) {
    DapClient dap({KYRDAP_PATH});
    const json stopped = {{"threadId", 1}};
    // Some expected values are worked out by hand. With R5 = $11 the long expression reads M[$10];
    // 266 is 10 from that cell plus $100 = 256 times a flag term of 1. Memory travels as base64:
    // Kg== is the byte $2A, and /RA= is $FD $10. Reference 108 is the row $80-$8F, index 8 under
    // reference 4, which is where $84 lies. Disassembling from 0x01 with offset -2 starts one
    // before address 0, which comes back as 0xFFFF, marked invalid.
    play(
        dap,
        {
            {"initialize",
             {{"adapterID", "kyr"}},
             true,
             {{"supportsStepBack", true}, {"supportsDataBreakpoints", true}},
             nullptr,
             {}},
            {"launch", {{"program", subroutine}}, true, nullptr, "initialized", {}},
            // A line without an instruction moves to the next that has one; a bad condition is
            // refused.
            {"setBreakpoints",
             {{"source", source()},
              {"breakpoints",
               {{{"line", 19}},
                {{"line", 27}, {"condition", "R5 == $11"}},
                {{"line", 14}, {"condition", "R1 =="}}}}},
             true,
             {{"breakpoints",
               {{{"verified", true}, {"line", 20}},
                {{"verified", true}, {"line", 27}},
                {{"verified", false}}}}},
             nullptr,
             {}},
            // Another file's breakpoints are not the program's.
            {"setBreakpoints",
             {{"source", {{"path", std::string(EXAMPLES_DIR) + "/multiply.asm"}}},
              {"breakpoints", {{{"line", 7}}}}},
             true,
             {{"breakpoints", {{{"verified", false}}}}},
             nullptr,
             {}},
            {"configurationDone", {}, true, nullptr, "stopped", {{"reason", "entry"}}},
            {"continue", {{"threadId", 1}}, true, nullptr, "stopped", {{"reason", "breakpoint"}}},
            {"stackTrace",
             {{"threadId", 1}},
             true,
             {{"stackFrames", {{{"line", 20}}, {{"line", 13}}}}, {"totalFrames", 2}},
             nullptr,
             {}},
            // The first call to fetch has R5 = $10: only the second stops.
            {"continue", {{"threadId", 1}}, true, nullptr, "stopped", {{"reason", "breakpoint"}}},
            {"evaluate", {{"expression", "R5"}}, true, {{"result", "$11 (17)"}}, nullptr, {}},
            {"stackTrace",
             {{"threadId", 1}},
             true,
             {{"stackFrames", {{{"line", 27}}, {{"line", 23}}, {{"line", 13}}}}},
             nullptr,
             {}},
            {"evaluate",
             {{"expression", "M[R5 - 1] + $100 * (Z || !C)"}},
             true,
             {{"result", "266"}},
             nullptr,
             {}},
            {"evaluate", {{"expression", "1/0"}}, false, nullptr, nullptr, {}},
            {"evaluate", {{"expression", "R9"}}, false, nullptr, nullptr, {}},
            // One cycle in, then back to the FETCH.
            {"kyr/stepCycle", {}, true, nullptr, "stopped", {{"reason", "step"}}},
            {"variables",
             {{"variablesReference", 3}},
             true,
             {{"variables", {{{"name", "Fase"}, {"value", "EJECUCIÓN"}}}}},
             nullptr,
             {}},
            {"stepBack", {{"threadId", 1}}, true, nullptr, "stopped", {{"reason", "step"}}},
            {"variables",
             {{"variablesReference", 3}},
             true,
             {{"variables",
               {{{"name", "Fase"}, {"value", "FETCH"}},
                {{"name", "Wreg"}, {"value", "0"}},
                {{"name", "Wmar"}, {"value", "0"}},
                {{"name", "I/O* mdr"}, {"value", "0"}},
                {{"name", "Wmdr"}, {"value", "0"}},
                {{"name", "Wir"}, {"value", "1"}}}}},
             nullptr,
             {}},
            // Registers are read-only; cells and inputs are written through the session.
            {"setVariable",
             {{"variablesReference", 1}, {"name", "R1"}, {"value", "5"}},
             false,
             nullptr,
             nullptr,
             {}},
            {"setVariable",
             {{"variablesReference", 108}, {"name", "$84"}, {"value", "$2A"}},
             true,
             {{"value", "$2A (42)"}},
             nullptr,
             {}},
            {"readMemory",
             {{"memoryReference", "data"}, {"offset", 0x84}, {"count", 1}},
             true,
             {{"data", "Kg=="}},
             nullptr,
             {}},
            {"setVariable",
             {{"variablesReference", 5}, {"name", "Interruptores"}, {"value", "7"}},
             true,
             {{"value", "$07 (7)"}},
             nullptr,
             {}},
            {"variables",
             {{"variablesReference", 5}},
             true,
             {{"variables", {{{"name", "Interruptores"}, {"value", "$07 (7)"}}}}},
             nullptr,
             {}},
            {"variables",
             {{"variablesReference", 4}, {"start", 8}, {"count", 1}},
             true,
             {{"variables", {{{"name", "$80-$8F"}, {"variablesReference", 108}}}}},
             nullptr,
             {}},
            {"readMemory",
             {{"memoryReference", "code"}, {"offset", 0}, {"count", 2}},
             true,
             {{"data", "/RA="}},
             nullptr,
             {}},
            {"disassemble",
             {{"memoryReference", "0x01"}, {"instructionOffset", -2}, {"instructionCount", 3}},
             true,
             {{"instructions",
               {{{"address", "0xFFFF"}, {"presentationHint", "invalid"}},
                {{"address", "0x00"}, {"instruction", "LDI R5, $10"}, {"line", 7}},
                {{"address", "0x01"}, {"instruction", "LDI R1, $0A"}, {"line", 8}}}}},
             nullptr,
             {}},
            {"setDataBreakpoints",
             {{"breakpoints", {{{"dataId", "82"}, {"accessType", "read"}}}}},
             true,
             {{"breakpoints", {{{"verified", false}}}}},
             nullptr,
             {}},
            // By address: STOP's row; the line breakpoints gone.
            {"setInstructionBreakpoints",
             {{"breakpoints", {{{"instructionReference", "0x0B"}}}}},
             true,
             {{"breakpoints", {{{"verified", true}, {"line", 18}}}}},
             nullptr,
             {}},
            {"setBreakpoints",
             {{"source", source()}, {"breakpoints", json::array()}},
             true,
             nullptr,
             nullptr,
             {}},
            {"continue", {{"threadId", 1}}, true, nullptr, "stopped", {{"reason", "breakpoint"}}},
            {"continue", {{"threadId", 1}}, true, nullptr, "stopped", {{"reason", "STOP"}}},
            {"stepBack", {{"threadId", 1}}, true, nullptr, "stopped", {{"reason", "step"}}},
            // The free clock, from the console and by the custom request; then a fresh start.
            {"evaluate",
             {{"expression", "reloj on"}, {"context", "repl"}},
             true,
             nullptr,
             nullptr,
             {}},
            {"pause", {{"threadId", 1}}, true, nullptr, "stopped", {{"reason", "pause"}}},
            {"kyr/clock", {{"on", true}}, true, nullptr, nullptr, {}},
            {"kyr/clock", {{"on", false}}, true, nullptr, "stopped", {{"reason", "pause"}}},
            {"restart", {}, true, nullptr, "stopped", {{"reason", "entry"}}},
            {"evaluate", {{"expression", "PC"}}, true, {{"result", "$00 (0)"}}, nullptr, {}},
            {"stepBack", {{"threadId", 1}}, false, nullptr, nullptr, {}}, // nothing to go back over
            // The restart keeps the data memory the run left (the user's, since a cell was
            // written): $05 writes 20 into $11 that holds 20 already, no change; the CALL at $06
            // writes 7 into $FF, which held $0A.
            {"setDataBreakpoints",
             {{"breakpoints",
               {{{"dataId", "11:cambio"}, {"accessType", "write"}},
                {{"dataId", "FF:cambio"}, {"accessType", "write"}}}}},
             true,
             {{"breakpoints",
               {{{"verified", true}, {"description", "M[$11] cambia"}},
                {{"verified", true}, {"description", "M[$FF] cambia"}}}}},
             nullptr,
             {}},
            {"continue",
             {{"threadId", 1}},
             true,
             nullptr,
             "stopped",
             {{"reason", "data breakpoint"}, {"description", "M[$FF] vigilada"}}},
            {"stackTrace",
             {{"threadId", 1}},
             true,
             {{"stackFrames", {{{"line", 20}}}}},
             nullptr,
             {}},
            {"setDataBreakpoints", {{"breakpoints", json::array()}}, true, nullptr, nullptr, {}},
            {"terminate", {}, true, nullptr, "terminated", {}},
            {"disconnect", {}, true, nullptr, nullptr, {}},
        });
    // The pieces are joined before the search, so the text is found even if the adapter splits it
    // over several events. The response to disconnect has been read by now, so output sent ahead
    // of it is among the kept events.
    std::string shown;
    for (const json &output : dap.takeEvents("output")) {
        shown += output["body"].value("output", "");
    }
    EXPECT_NE(shown.find("DISP $82=1E $83=0F"), std::string::npos) << shown;
    // Disconnect alone must end the adapter: its input is still open here, and a kill or a
    // time-out would give -1.
    EXPECT_EQ(dap.wait(), 0);
}

// An image has no source: its breakpoints go by address, its frames by address alone. The data
// file and the inputs of the launch reach the board.
TEST(Dap, AnImageWithADataFileAndInputs) {
    // Declared before the client, so it is destroyed after it and outlives the adapter that uses
    // its files.
    temp_dir dir;
    const process_result assembled = run_process({KYRASM_PATH, subroutine});
    ASSERT_EQ(assembled.exit_code, 0) << assembled.err;
    write_file(dir.file("sub.bin"), assembled.out);
    write_file(dir.file("data.bin"), std::string("\x07\x08\x09", 3));
    DapClient dap({KYRDAP_PATH});
    play(dap,
         {
             {"initialize", json::object(), true, nullptr, nullptr, {}},
             {"launch",
              {{"program", dir.file("sub.bin")}, {"data", dir.file("data.bin")}, {"sw", 5}},
              true,
              nullptr,
              "initialized",
              {}},
             {"setBreakpoints",
              {{"source", {{"path", dir.file("sub.bin")}}}, {"breakpoints", {{{"line", 3}}}}},
              true,
              {{"breakpoints", {{{"verified", false}}}}},
              nullptr,
              {}},
             {"setInstructionBreakpoints",
              {{"breakpoints", {{{"instructionReference", "0x06"}}}}},
              true,
              {{"breakpoints", {{{"verified", true}}}}},
              nullptr,
              {}},
             {"configurationDone", {}, true, nullptr, "stopped", {{"reason", "entry"}}},
             {"readMemory",
              {{"memoryReference", "data"}, {"offset", 0}, {"count", 3}},
              true,
              {{"data", "BwgJ"}},
              nullptr,
              {}},
             {"continue", {{"threadId", 1}}, true, nullptr, "stopped", {{"reason", "breakpoint"}}},
             {"stackTrace",
              {{"threadId", 1}},
              true,
              {{"stackFrames", {{{"line", 0}, {"instructionPointerReference", "0x06"}}}}},
              nullptr,
              {}},
             {"evaluate", {{"expression", "M[$80]"}}, true, {{"result", "$05 (5)"}}, nullptr, {}},
             {"source", {{"sourceReference", 1}}, false, nullptr, nullptr, {}},
             {"disconnect", {}, true, nullptr, nullptr, {}},
         });
}

// A restart reads the source again: the program as it is now, or none when it no longer
// assembles.
TEST(Dap, RestartAssemblesTheSourceAgain) {
    temp_dir dir;
    const std::string program = dir.file("p.asm");
    write_file(program, "        LDI R1, 1\n        STOP\n");
    DapClient dap({KYRDAP_PATH});
    play(dap, {
                  {"initialize", json::object(), true, nullptr, nullptr, {}},
                  {"launch", {{"program", program}}, true, nullptr, "initialized", {}},
                  {"configurationDone", {}, true, nullptr, "stopped", {{"reason", "entry"}}},
              });
    // Rewritten while the adapter is stopped at entry, before the restart that has to pick it up.
    // After one step R1 tells the versions apart: 1 from the old program, 2 from the new.
    write_file(program, "        LDI R1, 2\n        STOP\n");
    play(dap, {
                  {"restart", {}, true, nullptr, "stopped", {{"reason", "entry"}}},
                  {"stepIn", {{"threadId", 1}}, true, nullptr, "stopped", {{"reason", "step"}}},
                  {"evaluate", {{"expression", "R1"}}, true, {{"result", "$02 (2)"}}, nullptr, {}},
              });
    write_file(program, "        LDI R1, \n");
    // Made directly because play() doesn't look at a response's message.
    const json refused = dap.request("restart");
    EXPECT_FALSE(refused.value("success", true));
    EXPECT_NE(refused.value("message", "").find("syntax error."), std::string::npos)
        << refused.dump();
    EXPECT_TRUE(dap.request("disconnect").value("success", false));
}

TEST(Dap, HelpVersionAndAWrongOption) {
    const struct {
        const char *option;
        int code;
        const char *out;
        const char *err;
    } cases[] = {
        {"--help", 0, "Uso: kyrdap", ""},
        {"--version", 0, "kyrdap " KYR_VERSION "\n", ""},
        {"--port", 64, "", "kyrdap: unknown option '--port' (try --help)\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        const process_result r = run_process({KYRDAP_PATH, c.option});
        EXPECT_EQ(r.exit_code, c.code);
        // rfind with position 0 can match just at the start, so this is a prefix test: the help
        // has to begin with its usage line and may go on. Standard error below is compared whole.
        EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
        EXPECT_EQ(r.err, c.err);
    }
}

// All cases go to one adapter, so each also shows that it recovered from the one before. Frames
// are written raw because request() can't produce bad ones, and the answers are read with
// response(), since a malformed frame has no request number to match.
TEST(Dap, BadInputGetsAnErrorAndTheAdapterGoesOn) {
    // Puts a correct header around any body, so the fault can lie in the body alone: the cut-off
    // JSON of the third case is 10 bytes long and is announced as such.
    const auto frame = [](const std::string &body) {
        return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    const auto request = [&](const std::string &command, const json &arguments) {
        return frame(
            json{{"seq", 7}, {"type", "request"}, {"command", command}, {"arguments", arguments}}
                .dump());
    };
    // The order is part of the test. The cases that expect «launch» to be missing stand before the
    // good launch, and the launches that fail must leave no program behind, or the good one would
    // be refused as a second. The cases after it run against a launched program.
    const struct {
        const char *what;
        std::string bytes;
        const char *message; // in the error response
    } cases[] = {
        {"a length that is no number", "Content-Length: doce\r\n\r\n", "Content-Length"},
        {"no length", "Content-Type: json\r\n\r\n", "Falta la cabecera Content-Length"},
        {"a body that is no JSON", frame("{\"seq\": 1,"), "no es JSON"},
        {"no request", frame(R"({"seq": 1, "type": "event", "event": "x"})"), "no es una petición"},
        {"an unknown command", request("frobnicate", json::object()), "Orden desconocida"},
        {"a step before launch", request("next", {{"threadId", 1}}), "falta «launch»"},
        {"configuration done before launch", request("configurationDone", json::object()),
         "falta «launch»"},
        {"memory before launch", request("readMemory", {{"memoryReference", "data"}}),
         "falta «launch»"},
        {"no program", request("launch", json::object()), "Falta «program»"},
        {"switches out of range", request("launch", {{"program", subroutine}, {"sw", 256}}),
         "«sw» va de 0 a 255"},
        {"a missing program", request("launch", {{"program", "/nonexistent/p.asm"}}),
         "No se puede leer"},
        {"a source that does not assemble",
         request("launch", {{"program", std::string(TEST_DATA_DIR) + "/dap/bad.asm"}}),
         "Line 3 token \"NOWHERE\": undefined label."},
        {"a port that is not there",
         request("launch", {{"program", subroutine}, {"port", "/dev/kyr-no-such-port"}}),
         "/dev/kyr-no-such-port"},
        {"a good launch", request("launch", {{"program", subroutine}}), nullptr},
        {"a second launch", request("launch", {{"program", subroutine}}),
         "Ya hay un programa lanzado"},
        {"memory that is not there", request("readMemory", {{"memoryReference", "io"}}),
         "Memoria desconocida"},
        {"code memory written", request("writeMemory", {{"memoryReference", "code"}}),
         "solo lectura"},
        {"an unknown scope", request("variables", {{"variablesReference", 99}}), "desconocida"},
        {"arguments of the wrong kind", request("stackTrace", {{"startFrame", "one"}}),
         "Argumentos no válidos"},
    };
    DapClient dap({KYRDAP_PATH});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        dap.sendRaw(c.bytes);
        // Read at once so that answers stay paired with cases; events that come first are set
        // aside for the search below.
        const json response = dap.response();
        ASSERT_FALSE(response.is_null()) << "no response";
        EXPECT_EQ(response.value("success", true), c.message == nullptr) << response.dump();
        if (c.message != nullptr) {
            EXPECT_NE(response.value("message", "").find(c.message), std::string::npos)
                << response.dump();
        }
    }
    // The diagnostics went to the debug console too.
    bool diagnosed = false;
    for (const json &output : dap.takeEvents("output")) {
        diagnosed |=
            output["body"].value("output", "").find("Line 2: syntax error.") != std::string::npos;
    }
    EXPECT_TRUE(diagnosed);
    // Still answering; and the end of its input ends it.
    EXPECT_TRUE(dap.request("threads").value("success", false));
    // No disconnect is sent, so this shows that end of input is enough and counts as a normal
    // exit: 0, where a killed process gives -1.
    dap.closeInput();
    EXPECT_EQ(dap.wait(), 0);
}

// With stopOnEntry false the program runs as soon as configuration is done, so that row names no
// event and the first stop is the pause's. A step forward and one back show the board usable after
// it. Then, in a second run, next is refused and pause still works. Each stop is taken by its own
// row, or the last pause could be satisfied by an older event.
TEST(Dap, PauseStopsARunThatNeverEnds) {
    DapClient dap({KYRDAP_PATH});
    play(dap,
         {
             {"initialize", json::object(), true, nullptr, nullptr, {}},
             {"launch",
              {{"program", std::string(TEST_DATA_DIR) + "/dap/loop.asm"}, {"stopOnEntry", false}},
              true,
              nullptr,
              "initialized",
              {}},
             {"configurationDone", {}, true, nullptr, nullptr, {}},
             {"pause", {{"threadId", 1}}, true, nullptr, "stopped", {{"reason", "pause"}}},
             {"stepIn", {{"threadId", 1}}, true, nullptr, "stopped", {{"reason", "step"}}},
             {"stepBack", {{"threadId", 1}}, true, nullptr, "stopped", {{"reason", "step"}}},
             {"continue", {{"threadId", 1}}, true, nullptr, nullptr, {}},
             {"next", {{"threadId", 1}}, false, nullptr, nullptr, {}}, // a run holds the board
             {"pause", {{"threadId", 1}}, true, nullptr, "stopped", {{"reason", "pause"}}},
         });
}

// The machine's state after `count` instructions, as kyrrun's trace tells it.
struct TracedState {
    std::map<std::string, int> registers;
    std::array<int, 256> data{};
};

TracedState traced(const std::string &program, int count) {
    const process_result run = run_process({KYRRUN_PATH, "--trace", "-", program});
    TracedState state;
    // The trace lists just what changes, so registers and flags that stay untouched have to be put
    // in here at 0. Without them expectSame(), which walks this map, would pass over one that the
    // adapter shows with a wrong value.
    for (const char *name : {"R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7", "AC", "PC", "SP",
                             "MDR", "MAR", "IR", "V", "N", "Z", "C"}) {
        state.registers[name] = 0;
    }
    std::istringstream lines(run.out);
    std::string line;
    // Applies the changes of the first `count` lines one on top of another, a line for each
    // instruction. A trace that ends early leaves the state of its last line.
    for (int n = 0; n < count && std::getline(lines, line); ++n) {
        const json step = json::parse(line);
        for (auto change = step["changed"].begin(); change != step["changed"].end(); ++change) {
            const std::string name = change.key();
            const int value = change.value()[1].get<int>();
            // Memory keys look like M[$FF]: the two digits from index 3 are read as hexadecimal,
            // so this one sets data[255]. Other keys are taken as registers or flags.
            if (name.rfind("M[$", 0) == 0) {
                state.data[std::stoul(name.substr(3, 2), nullptr, 16)] = value;
            } else {
                state.registers[name] = value;
            }
        }
    }
    return state;
}

// What the adapter shows, in the trace's numbers.
TracedState shown(DapClient &dap) {
    TracedState state;
    // These two scopes together have to show every name that traced() fills in; expectSame() fails
    // on one that is absent.
    for (const int reference : {1, 2}) {
        const json list = dap.request("variables", {{"variablesReference", reference}});
        for (const json &v : list["body"]["variables"]) {
            const std::string value = v["value"];
            // Two formats are read. In "$11 (17)" the part after $ is parsed as hexadecimal and
            // stoi stops at the space, giving 17; a value without $ is decimal.
            state.registers[v["name"]] =
                value[0] == '$' ? std::stoi(value.substr(1), nullptr, 16) : std::stoi(value);
        }
    }
    // The count equals the size of `data`, which the decoding below fills from index 0.
    const json memory =
        dap.request("readMemory", {{"memoryReference", "data"}, {"offset", 0}, {"count", 256}});
    const std::string text = memory["body"]["data"];
    // base64 back to bytes
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    unsigned group = 0;
    int bits = 0;
    std::size_t at = 0;
    for (const char c : text) {
        if (c == '=') {
            break;
        }
        // Each character adds six bits at the low end, and a byte leaves as soon as eight are
        // waiting. For Kg==, K = 10 gives 6 bits; g = 32 makes 10 * 64 + 32 = 672 with 12 bits,
        // and 672 >> 4 = 42, the byte $2A. The mask drops bits already used, so the value stays
        // within 24 bits.
        group = (group << 6 | unsigned(alphabet.find(c))) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            state.data[at++] = int(group >> bits & 0xFF);
        }
    }
    return state;
}

// Walks the trace's names, so anything more that the adapter shows is ignored. The ASSERT on the
// name has to precede at(), which throws for a missing key.
void expectSame(const TracedState &adapter, const TracedState &trace) {
    for (const auto &[name, value] : trace.registers) {
        ASSERT_TRUE(adapter.registers.count(name)) << name;
        EXPECT_EQ(adapter.registers.at(name), value) << name;
    }
    for (unsigned cell = 0; cell < 256; ++cell) {
        if (cell == 0x80 || cell == 0x81) {
            continue; // the inputs: kyrsim's own, not the model's
        }
        // The cell number prints in decimal: a mismatch at $82 reads M[130].
        EXPECT_EQ(adapter.data[cell], trace.data[cell]) << "M[" << cell << "]";
    }
}

// The same program runs on the simulated board and in kyrrun, and the two states are compared
// after eight instructions and again after nine, the second time by way of a step back.
TEST(Dap, OnKyrsimStepBackReplaysAndEveryValueMatchesTheTrace) {
    child_process sim({KYRSIM_PATH});
    // Waits for the line that names the board's device and cuts the prefix off by its length
    // alone, so the wording is relied on: a line shorter than the prefix makes substr throw.
    const std::string device = sim.read_line().substr(std::string("kyrsim: board on ").size());
    DapClient dap({KYRDAP_PATH});
    play(dap,
         {
             {"initialize", json::object(), true, nullptr, nullptr, {}},
             {"launch",
              {{"program", subroutine}, {"port", device}},
              true,
              nullptr,
              "initialized",
              {}},
             {"setBreakpoints",
              {{"source", source()}, {"breakpoints", {{{"line", 21}}}}},
              true,
              nullptr,
              nullptr,
              {}},
             {"configurationDone", {}, true, nullptr, "stopped", {{"reason", "entry"}}},
             {"continue", {{"threadId", 1}}, true, nullptr, "stopped", {{"reason", "breakpoint"}}},
         });
    // CALL sum, then LDI R5: eight instructions run.
    expectSame(shown(dap), traced(subroutine, 8));
    // Two steps on and one back: 8 + 2 - 1 = 9 instructions, the count traced below.
    play(dap, {
                  {"stepIn", {{"threadId", 1}}, true, nullptr, "stopped", {{"reason", "step"}}},
                  {"stepIn", {{"threadId", 1}}, true, nullptr, "stopped", {{"reason", "step"}}},
                  {"stepBack", {{"threadId", 1}}, true, nullptr, "stopped", {{"reason", "step"}}},
              });
    expectSame(shown(dap), traced(subroutine, 9));
    bool replayed = false;
    // Takes the output kept so far, so the search after the loss of the board sees just later
    // events.
    for (const json &output : dap.takeEvents("output")) {
        replayed |= output["body"].value("output", "").find("Retrocediendo") != std::string::npos;
    }
    EXPECT_TRUE(replayed);
    // A board lost mid-session: a clear line, and the session ends.
    sim.signal(SIGTERM);
    // Waiting for the simulator to end makes sure the board is gone before the step is sent;
    // without it the step might still be carried out.
    EXPECT_EQ(sim.wait(), 0);
    const json step = dap.request("stepIn", {{"threadId", 1}});
    EXPECT_FALSE(step.value("success", true)) << step.dump();
    // The event may already be kept from the wait for the response. If not, this wait also
    // collects the output that precedes it, which takeEvents() doesn't read for itself.
    EXPECT_FALSE(dap.event("terminated").is_null());
    bool told = false;
    for (const json &output : dap.takeEvents("output")) {
        told |=
            output["body"].value("output", "").find("Se ha perdido la placa") != std::string::npos;
    }
    EXPECT_TRUE(told);
    // The response isn't checked; what counts is that the adapter still exits with 0 after losing
    // its board.
    dap.request("disconnect");
    EXPECT_EQ(dap.wait(), 0);
}

} // namespace
