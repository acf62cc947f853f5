// The protocol's requests, translated to one BoardSession and back: responses, and the events
// the session's changes call for. Everything runs on one thread, the adapter's; the session's
// run thread reaches it only through the dispatcher.
#pragma once

#include "board/board_link.h"
#include "board/link_machine.h"
#include "dap/program_files.h"
#include "session/board_session.h"
#include "session/run_rules.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class Adapter : public SessionObserver {
  public:
    using Send = std::function<void(const nlohmann::json &)>;
    Adapter(Send send, BoardSession::Dispatcher dispatch);
    ~Adapter() override;

    void handle(const nlohmann::json &message);
    // A frame that could not be read, or a body that is no JSON.
    void malformed(const std::string &why);
    // Called every few milliseconds: a stop that the board holds back, the free clock, a lost
    // board.
    void tick();
    // Standard input closed: the run stops, the port is released.
    void endOfInput();
    bool finished() const { return done; }

    // ---- SessionObserver
    void runEnded(RunEnd end) override;
    void stateChanged() override;
    void failed(SessionError error) override;
    void notice(SessionNotice notice) override;

  private:
    struct Request {
        int seq = 0;
        std::string command;
        nlohmann::json arguments;
    };
    void respond(const Request &request, nlohmann::json body = nlohmann::json::object());
    void refuse(const Request &request, const std::string &message);
    void event(const std::string &name, nlohmann::json body = nlohmann::json::object());
    void output(const std::string &text, const char *category = "console");
    void stopped(const std::string &reason, const std::string &description = "");

    void initialize(const Request &r);
    void launch(const Request &r);
    // Reads the program and data, loads, connects and starts: "" or why not.
    std::string load(const nlohmann::json &arguments);
    void configurationDone(const Request &r);
    void setBreakpoints(const Request &r);
    void setInstructionBreakpoints(const Request &r);
    void dataBreakpointInfo(const Request &r);
    void setDataBreakpoints(const Request &r);
    void applyBreakpoints();
    // The first line from `line` on that holds an instruction, and its address.
    std::optional<std::pair<int, int>> instructionFrom(int line) const;
    // One name for a file however the editor writes its path.
    static std::string sourceKey(const std::string &path);
    void stackTrace(const Request &r);
    void scopes(const Request &r);
    void variables(const Request &r);
    void setVariable(const Request &r);
    void source(const Request &r);
    void readMemory(const Request &r);
    void writeMemory(const Request &r);
    void disassemble(const Request &r);
    void evaluate(const Request &r);
    void threads(const Request &r);
    void setExceptionBreakpoints(const Request &r);
    void next(const Request &r);
    void stepIn(const Request &r);
    void stepOut(const Request &r);
    void continueRequest(const Request &r);
    void stepBack(const Request &r);
    void reverseContinue(const Request &r);
    void stepCycle(const Request &r);
    void clock(const Request &r);
    // A command that ends where it began: its response, then `stopped` with `reason`.
    void runCommand(const Request &r, SessionError error, const char *reason);
    // A command that may start a run: its response, and `stopped` once the run ends.
    void startedRun(const Request &r, SessionError error);
    void restart(const Request &r);
    void pause(const Request &r);
    void disconnect(const Request &r);
    void terminate(const Request &r);
    // A board behind a line that no longer answers: the session is disconnected.
    bool boardLost();
    void lost();
    // Stops a run and waits for its end, which is not told: the request that asked says more.
    void stopRun();

    std::optional<std::string> parseRule(const nlohmann::json &spec, RunRules::Breakpoint &rule);
    std::string sourceName() const;
    nlohmann::json sourceObject() const;
    int lineOf(int address) const;
    std::uint8_t switches();
    std::uint8_t buttons();
    void setInputs(std::optional<std::uint8_t> sw, std::optional<std::uint8_t> btn);
    std::string errorWords(SessionError error) const;

    Send send;
    int nextSeq = 1;
    RunRules rules; // before the session, whose run judges by it until the session ends
    BoardLink link;
    LinkMachine machine;
    BoardSession session;

    bool launched = false;
    bool configured = false;
    bool stopOnEntry = true;
    bool handling = false; // a request is under way: its failures go into its response
    bool done = false;
    bool quiet = false; // a run's end is not told
    nlohmann::json launchArguments;
    LoadedProgram program;
    std::string programPath;
    std::uint8_t startSp = 0;
    std::uint8_t shownLow = 0, shownHigh = 0; // the display, as last told
    std::uint8_t sw = 0, btn = 0;             // the built-in board's inputs

    // The breakpoints as the editor set them, by source line and by address.
    struct Wanted {
        int line = 0;
        nlohmann::json spec;
    };
    std::map<std::string, std::vector<Wanted>> lineBreakpoints; // by source, as sourceKey

    std::vector<nlohmann::json> instructionBreakpoints;
    std::vector<RunRules::Watch> watches;
    unsigned ticks = 0;
};
