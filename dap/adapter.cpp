/*
 * Turns the editor's debugging requests into calls on one board session and sends back JSON
 * messages numbered from one counter. handle() checks a message, finds its command in a table and
 * calls the handler, which answers through respond() or refuse(). A command that finishes at once
 * reports the stop itself; the end of a longer run comes later through runEnded(). load() serves
 * both launch and restart, and applyBreakpoints() rebuilds the run rules from what the editor
 * asked for. tick() has to be called regularly to hurry a stop, follow a free clock and notice a
 * lost board.
 */
#include "dap/adapter.h"

#include "board/shared_board.h"
#include "dap/base64.h"
#include "dap/variables.h"
#include "dis/decode.h"
#include "isa/isa.h"
#include "present/byte_text.h"
#include "present/memory_text.h"
#include "session/call_stack.h"
#include "session/expression.h"
#include "session/reverse_continue.h"
#include "session/session_texts.h"
#include "session/step_over.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

using nlohmann::json;

namespace {

// The machine runs one program, so the protocol sees one thread. The threads answer and the
// stopped events must carry the same id, or the editor cannot match them.
constexpr int threadId = 1;
// The two memory names readMemory and writeMemory accept as a memoryReference, compared as whole
// strings.
constexpr const char *dataMemory = "data";
constexpr const char *codeMemory = "code";
const std::string changeSuffix = ":cambio";

std::string hexByte(unsigned value) {
    // The mask keeps the low 8 bits, so 0x107 is written as 0x07; callers that must refuse a
    // larger address check the range before they come here.
    return formatHexByte(static_cast<std::int16_t>(value & 0xFF));
}

// "0x07" for a program address: the references the editor hands back.
std::string addressReference(unsigned address) {
    return "0x" + hexByte(address);
}

// A reference as the editor sends it back: "0x07", "7", "$07", or "code" for address 0.
std::optional<long> parseReference(const std::string &text) {
    if (text == codeMemory || text == dataMemory) {
        return 0;
    }
    std::string digits = text;
    // Base 0 lets strtol read the prefix itself: "0x07" as hexadecimal, "7" as decimal. A leading
    // "$" is no prefix to strtol, so it is cut off and base 16 given instead.
    int base = 0;
    if (!digits.empty() && digits[0] == '$') {
        digits = digits.substr(1);
        base = 16;
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    char *end = nullptr;
    const long value = std::strtol(digits.c_str(), &end, base);
    // Anything left after the number makes the whole reference invalid: "12z" gives nothing rather
    // than 12. The range is not checked here; each caller does that after adding its own offset.
    if (end == nullptr || *end != '\0') {
        return std::nullopt;
    }
    return value;
}

// The commands the debug console takes besides expressions.
bool commandWord(const std::string &text, const std::string &word, std::string &rest) {
    // The word must end the text or be followed by a space, so "sw 5" is the command while "swap"
    // stays an expression. On a match `rest` gets the argument without outer spaces: "btn   12 "
    // leaves "12". Without a match `rest` keeps what it had.
    if (text.compare(0, word.size(), word) != 0 ||
        (text.size() > word.size() && text[word.size()] != ' ')) {
        return false;
    }
    rest = text.size() > word.size() ? text.substr(word.size() + 1) : "";
    while (!rest.empty() && rest.front() == ' ') {
        rest.erase(rest.begin());
    }
    while (!rest.empty() && rest.back() == ' ') {
        rest.pop_back();
    }
    return true;
}

// Gives the reason a stopped event carries. The ends that have no reason of their own are listed
// instead of left to a default, so a compiler can point out a new RunEnd value that nobody placed.
// A failed run does not get this far: runEnded() deals with it first.
const char *stopReason(RunEnd end) {
    switch (end) {
    case RunEnd::breakpoint:
        return "breakpoint";
    case RunEnd::watched:
        return "data breakpoint";
    case RunEnd::halted:
        return "STOP";
    case RunEnd::stopped:
        return "pause";
    case RunEnd::cursor:
    case RunEnd::stepped:
    case RunEnd::none:
    case RunEnd::failed:
        break;
    }
    return "step";
}

} // namespace

// The session works on the machine and the machine on the link, so the class has to declare them
// in that order: members are built in the order of their declaration, not of this list.
Adapter::Adapter(Send send, BoardSession::Dispatcher dispatch)
    : send(std::move(send)), link(BoardLink::builtinDevice), machine(link),
      session(machine, std::move(dispatch)) {
    session.addObserver(this);
    session.runControl().setRules(&rules);
}

Adapter::~Adapter() {
    // The run control holds a plain pointer to `rules`, a member of this object. It is cleared
    // here, in the destructor's body, while both still exist.
    session.runControl().setRules(nullptr);
}

// ---- messages out

void Adapter::respond(const Request &request, json body) {
    // request_seq is how the editor pairs an answer with its request; seq is the adapter's own
    // number, taken anew for each message sent. An empty body is left out altogether.
    json message = {{"seq", nextSeq++},
                    {"type", "response"},
                    {"request_seq", request.seq},
                    {"command", request.command},
                    {"success", true}};
    if (!body.empty()) {
        message["body"] = std::move(body);
    }
    send(message);
}

// The counterpart of respond(): a handler calls one or the other, once. The text goes out both as
// the short message and as a structured error, whose showUser asks the editor to display it.
void Adapter::refuse(const Request &request, const std::string &text) {
    send({{"seq", nextSeq++},
          {"type", "response"},
          {"request_seq", request.seq},
          {"command", request.command},
          {"success", false},
          {"message", text},
          {"body", {{"error", {{"id", 1}, {"format", text}, {"showUser", true}}}}}});
}

void Adapter::event(const std::string &name, json body) {
    json message = {{"seq", nextSeq++}, {"type", "event"}, {"event", name}};
    if (!body.empty()) {
        message["body"] = std::move(body);
    }
    send(message);
}

void Adapter::output(const std::string &text, const char *category) {
    // Ends the text with a line break unless it has one, so that two outputs in a row do not run
    // together on one console line. An empty text becomes an empty line.
    event("output", {{"category", category},
                     {"output", text.empty() || text.back() != '\n' ? text + "\n" : text}});
}

// Tells the editor that the program stands still, which is its cue to ask for the stack and the
// variables again. Handlers therefore call it after their response and once the session has its
// new state.
void Adapter::stopped(const std::string &reason, const std::string &description) {
    json body = {{"reason", reason}, {"threadId", threadId}, {"allThreadsStopped", true}};
    if (!description.empty()) {
        body["description"] = description;
        body["text"] = description;
    }
    event("stopped", body);
}

std::string Adapter::errorWords(SessionError error) const {
    const char *text = errorText(error).text;
    // A null or empty text gets a general wording, so a refusal does not reach the user blank.
    return text != nullptr && *text != '\0' ? text : "Error de la sesión";
}

// Answers something that could not be taken as a request: with no command or number to refer to,
// request_seq is 0 and the command empty.
void Adapter::malformed(const std::string &why) {
    send({{"seq", nextSeq++},
          {"type", "response"},
          {"request_seq", 0},
          {"command", ""},
          {"success", false},
          {"message", "Mensaje mal formado: " + why}});
}

// ---- requests

void Adapter::handle(const json &message) {
    if (!message.is_object() || message.value("type", "") != "request" ||
        !message.contains("command") || !message["command"].is_string()) {
        malformed("no es una petición (faltan «type»: «request» o «command»)");
        return;
    }
    Request r;
    r.seq = message.contains("seq") && message["seq"].is_number_integer()
                ? message["seq"].get<int>()
                : 0;
    r.command = message["command"].get<std::string>();
    // Missing arguments, or ones that are no object, become an empty object. Handlers can then
    // read every field with value() and a default, which would throw on any other kind of JSON.
    r.arguments = message.contains("arguments") && message["arguments"].is_object()
                      ? message["arguments"]
                      : json::object();
    // While `handling` is set, failed() keeps quiet, because the handler's own refusal already
    // carries the error. The destructor clears the flag however handle() is left. The assignment
    // in the initializer yields the member itself, so the reference binds to it and not to a copy.
    struct Handling {
        bool &flag;
        ~Handling() { flag = false; }
    } handlingNow{handling = true};

    // command: its handler, whether it needs a launched program, and whether it needs the board
    // idle (no run going on)
    struct Command {
        void (Adapter::*handler)(const Request &);
        bool needsProgram;
        bool needsIdle;
    };
    // Commands that make sense during a run are not marked as needing an idle board: pause is
    // meant for it, and restart, terminate and disconnect stop the run themselves. The breakpoint
    // requests need no program either, since what they ask for is kept until one is loaded.
    static const std::map<std::string, Command> table = {
        {"initialize", {&Adapter::initialize, false, false}},
        {"launch", {&Adapter::launch, false, false}},
        {"configurationDone", {&Adapter::configurationDone, true, false}},
        {"threads", {&Adapter::threads, false, false}},
        {"setExceptionBreakpoints", {&Adapter::setExceptionBreakpoints, false, false}},
        {"setBreakpoints", {&Adapter::setBreakpoints, false, false}},
        {"setInstructionBreakpoints", {&Adapter::setInstructionBreakpoints, false, false}},
        {"dataBreakpointInfo", {&Adapter::dataBreakpointInfo, false, false}},
        {"setDataBreakpoints", {&Adapter::setDataBreakpoints, false, false}},
        {"disconnect", {&Adapter::disconnect, false, false}},
        {"terminate", {&Adapter::terminate, false, false}},
        {"stackTrace", {&Adapter::stackTrace, true, false}},
        {"scopes", {&Adapter::scopes, true, false}},
        {"variables", {&Adapter::variables, true, false}},
        {"setVariable", {&Adapter::setVariable, true, false}},
        {"source", {&Adapter::source, true, false}},
        {"readMemory", {&Adapter::readMemory, true, false}},
        {"writeMemory", {&Adapter::writeMemory, true, false}},
        {"disassemble", {&Adapter::disassemble, true, false}},
        {"evaluate", {&Adapter::evaluate, true, false}},
        {"restart", {&Adapter::restart, true, false}},
        {"pause", {&Adapter::pause, true, false}},
        {"kyr/clock", {&Adapter::clock, true, false}},
        {"next", {&Adapter::next, true, true}},
        {"stepIn", {&Adapter::stepIn, true, true}},
        {"stepOut", {&Adapter::stepOut, true, true}},
        {"continue", {&Adapter::continueRequest, true, true}},
        {"stepBack", {&Adapter::stepBack, true, true}},
        {"reverseContinue", {&Adapter::reverseContinue, true, true}},
        {"kyr/stepCycle", {&Adapter::stepCycle, true, true}},
    };
    // value() and get() throw when a field has the wrong type, such as a line given as "5" instead
    // of 5; that becomes a refusal here. Handlers read their arguments before they respond, so the
    // refusal stays the only answer to the request. A new handler has to keep that order.
    try {
        const auto found = table.find(r.command);
        if (found == table.end()) {
            refuse(r, "Orden desconocida: «" + r.command + "»");
        } else if (found->second.needsProgram && !launched) {
            // The missing program is told before the running one, as the checks go from the more
            // basic condition to the less.
            refuse(r, "No hay ningún programa lanzado: falta «launch»");
        } else if (found->second.needsIdle && session.busy()) {
            refuse(r, "El programa está en marcha: párelo antes («pause»)");
        } else {
            (this->*found->second.handler)(r);
        }
    } catch (const json::exception &error) {
        refuse(r, std::string("Argumentos no válidos: ") + error.what());
    }
}

void Adapter::threads(const Request &r) {
    respond(r, {{"threads", json::array({{{"id", threadId}, {"name", "KYR"}}})}});
}

void Adapter::setExceptionBreakpoints(const Request &r) {
    respond(r, {{"breakpoints", json::array()}}); // the machine has no exceptions
}

void Adapter::next(const Request &r) {
    // Stepping over a CALL may take a whole run, so this goes through startedRun(), which copes
    // with both cases; stepIn below is complete when step() returns and goes through runCommand().
    startedRun(r, stepOver(session, rules));
}

void Adapter::stepIn(const Request &r) {
    runCommand(r, session.step(StepKind::instruction), "step");
}

void Adapter::stepOut(const Request &r) {
    // The leading :: is needed: inside the class the plain name finds this method and not the free
    // function.
    startedRun(r, ::stepOut(session, rules));
}

void Adapter::continueRequest(const Request &r) {
    startedRun(r, continueRun(session, rules));
}

void Adapter::stepBack(const Request &r) {
    runCommand(r, session.stepBack(StepKind::instruction), "step");
}

void Adapter::reverseContinue(const Request &r) {
    const SessionError e = ::reverseContinue(session, rules);
    // Going back ends either where a rule holds or, failing that, at the oldest state it can
    // reach. The rules are asked about the state it arrived at, so this has to come after the move
    // and before the editor is told.
    const bool atBreakpoint = rules.stopsAt(session.state().record, session.state().data);
    runCommand(r, e, atBreakpoint ? "breakpoint" : "entry");
}

void Adapter::stepCycle(const Request &r) {
    runCommand(r, session.step(StepKind::cycle), "step");
}

void Adapter::clock(const Request &r) {
    const bool on = r.arguments.value("on", false);
    if (const SessionError e = session.setClock(on); e != SessionError::none) {
        refuse(r, errorWords(e));
        return;
    }
    respond(r);
    // Only switching the clock off brings the program to a stand, so only then is a stop reported.
    // While the clock is on there is no stopped state to show.
    if (!on) {
        stopped("pause");
    }
}

// Ends a command that is already over when it gets here: a response, then the stop.
// waitingForStart counts as success, since the step was taken and the machine merely waits for its
// start signal. Only a real error leads to the check for a lost board, after the refusal, so the
// request is answered before the session is declared ended.
void Adapter::runCommand(const Request &r, SessionError error, const char *reason) {
    if (error != SessionError::none && error != SessionError::waitingForStart) {
        refuse(r, errorWords(error));
        if (boardLost()) {
            lost();
        }
        return;
    }
    respond(r);
    // A step that ran into STOP leaves the session in its stopped mode, and the user is told that
    // instead of "step". Other reasons, such as "breakpoint", pass unchanged.
    stopped(session.mode() == SessionMode::stopped && std::string(reason) == "step" ? "STOP"
                                                                                    : reason);
}

// For commands that may leave a run going on. Still busy means the answer is all for now and
// runEnded() will report the stop; not busy means the stop has to be reported here, or the editor
// would wait for it forever.
void Adapter::startedRun(const Request &r, SessionError error) {
    if (error != SessionError::none) {
        refuse(r, errorWords(error));
        return;
    }
    if (r.command == "continue") {
        respond(r, {{"allThreadsContinued", true}});
    } else {
        respond(r);
    }
    if (!session.busy()) {
        // A step over that was one instruction: no run to wait for.
        stopped(session.mode() == SessionMode::stopped ? "STOP" : "step");
    }
}

void Adapter::initialize(const Request &r) {
    // Each entry makes the editor offer a feature, and with it send the request that handle() must
    // have in its table; the two lists have to change together.
    respond(r, {
                   {"supportsConfigurationDoneRequest", true},
                   {"supportsStepBack", true},
                   {"supportsRestartRequest", true},
                   {"supportsConditionalBreakpoints", true},
                   {"supportsHitConditionalBreakpoints", true},
                   {"supportsDataBreakpoints", true},
                   {"supportsInstructionBreakpoints", true},
                   {"supportsReadMemoryRequest", true},
                   {"supportsWriteMemoryRequest", true},
                   {"supportsDisassembleRequest", true},
                   {"supportsSetVariable", true},
                   {"supportsEvaluateForHovers", true},
                   {"supportsSteppingGranularity", true},
                   {"supportsTerminateRequest", true},
               });
}

// Returns an empty string on success and otherwise the text to refuse with. The program, the data
// file and the inputs are all read and checked into local variables before the running program is
// touched, so a misspelt path in a restart leaves the old session as it was.
std::string Adapter::load(const json &arguments) {
    const std::string path = arguments.value("program", "");
    if (path.empty()) {
        return "Falta «program»: el fichero .asm o .bin que depurar";
    }
    LoadedProgram loaded = loadProgram(path);
    if (!loaded.diagnostics.empty()) {
        output(loaded.diagnostics, "stderr");
    }
    if (!loaded.ok) {
        return loaded.error; // nothing of it reaches the board: the last program stays
    }
    std::optional<DataMemoryImage> data;
    if (arguments.contains("data")) {
        std::string why;
        data = loadDataFile(arguments["data"].get<std::string>(), why);
        if (!data) {
            return why;
        }
    }
    // An input the arguments do not name stays without a value, and setInputs() then keeps the one
    // in force; 0 would instead switch everything off.
    std::optional<std::uint8_t> inputs[2];
    for (int i = 0; i < 2; ++i) {
        const char *name = i == 0 ? "sw" : "btn";
        if (!arguments.contains(name)) {
            continue;
        }
        const json &value = arguments[name];
        // Read as long long so that a number beyond int is compared as it is. Checking before the
        // cast matters: 256 cast to a byte would pass as 0.
        if (!value.is_number_integer() || value.get<long long>() < 0 ||
            value.get<long long>() > 255) {
            return std::string("«") + name + "» va de 0 a 255";
        }
        inputs[i] = static_cast<std::uint8_t>(value.get<long long>());
    }
    stopRun(); // only once everything the launch names is known to be good
    const std::string port = arguments.value("port", std::string(BoardLink::builtinDevice));
    // From here on the new program replaces the old one. The image and data are handed over before
    // connect(), and activateStart() comes last, when the board has its program, its data and its
    // inputs.
    program = std::move(loaded);
    programPath = path;
    session.setProgram(program.image, path);
    if (data) {
        session.setData(*data);
    }
    session.setDevice(port);
    const SessionError connected = session.connect();
    if (connected != SessionError::none) {
        return errorWords(connected) + " (" + port + ")";
    }
    setInputs(inputs[0], inputs[1]);
    const SessionError started = session.activateStart();
    if (started != SessionError::none) {
        return errorWords(started);
    }
    // Kept for stackTrace(), which finds the return addresses by how far the stack pointer has
    // moved from its value at the start. It must be read after activateStart().
    startSp = session.state().record[record_byte::SP];
    // The display cells as they are at the start count as already shown, so that stateChanged()
    // prints only what the program changes.
    shownLow = session.state().data[display_low_address];
    shownHigh = session.state().data[display_high_address];
    stopOnEntry = arguments.value("stopOnEntry", true);
    // Remembered only after everything worked, so a restart without arguments repeats the last
    // launch that succeeded.
    launchArguments = arguments;
    // Lines are turned into addresses through the map of the program just loaded, so breakpoints
    // set earlier have to be worked out again for it.
    applyBreakpoints();
    return "";
}

void Adapter::launch(const Request &r) {
    if (launched) {
        refuse(r, "Ya hay un programa lanzado: una sesión depura un solo programa");
        return;
    }
    const std::string why = load(r.arguments);
    if (!why.empty()) {
        refuse(r, why);
        return;
    }
    // Set before the "initialized" event, because the editor answers that with its breakpoints and
    // configurationDone, and the latter is refused without a launched program.
    launched = true;
    respond(r);
    event("initialized");
}

void Adapter::configurationDone(const Request &r) {
    respond(r);
    // A repeated request is answered but must not start the program a second time. A restart does
    // not come back here; it starts or stops the program on its own.
    if (configured) {
        return;
    }
    configured = true;
    if (stopOnEntry) {
        stopped("entry");
        return;
    }
    // The response has gone out already, so a failure to start can no longer refuse the request.
    // It is printed, and the program is shown as standing at its entry.
    const SessionError e = continueRun(session, rules);
    if (e != SessionError::none) {
        output(errorWords(e), "stderr");
        stopped("entry");
    }
}

void Adapter::restart(const Request &r) {
    // The editor may send new launch arguments with the restart, for instance after its
    // configuration was edited; otherwise the last good ones are used.
    json arguments = launchArguments;
    if (r.arguments.contains("arguments") && r.arguments["arguments"].is_object()) {
        arguments = r.arguments["arguments"];
    }
    const std::string why = load(arguments);
    if (!why.empty()) {
        refuse(r, why);
        return;
    }
    respond(r);
    if (stopOnEntry) {
        stopped("entry");
    } else if (const SessionError e = continueRun(session, rules); e != SessionError::none) {
        output(errorWords(e), "stderr");
        stopped("entry");
    }
}

void Adapter::pause(const Request &r) {
    // Answered first in every case, even with nothing to pause. The stop follows as an event: from
    // runEnded() for a run, and sent here for a free clock, which has no run that could end.
    respond(r);
    if (session.busy()) {
        session.stop(); // the run's end tells "pause"
    } else if (session.mode() == SessionMode::freeClock) {
        if (session.setClock(false) == SessionError::none) {
            stopped("pause");
        }
    }
}

void Adapter::disconnect(const Request &r) {
    stopRun();
    session.disconnect();
    // With no launched program, later requests that need one are refused and tick() no longer
    // looks for a lost board. `done` marks the conversation as over.
    launched = false;
    respond(r);
    done = true;
}

void Adapter::terminate(const Request &r) {
    stopRun();
    session.disconnect();
    launched = false;
    respond(r);
    event("terminated"); // the editor's disconnect, or the end of the input, follows
}

// Stops a run and waits until it has really ended, so the caller can change the program or
// disconnect. With no run it returns at once.
void Adapter::stopRun() {
    if (!session.busy()) {
        return;
    }
    // runEnded() would tell the editor of a stop it did not ask for, just before a new launch or
    // the end. The flag must be up before stop() and stay up until the loop is over, for the end
    // arrives inside it.
    quiet = true;
    session.stop();
    while (session.busy()) {
        // The caller waits here, so tick() gets no turn meanwhile; the loop does its work of
        // hurrying the run. The short sleep keeps it from using a whole processor.
        session.hurryStop();
        session.follow(); // the run's end, once its thread is over
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    quiet = false;
}

bool Adapter::boardLost() {
    if (machine.inProcessBoard() != nullptr) {
        return false; // the built-in board is never lost
    }
    // connected() is only asked after checkPresence(), which gives the session the chance to
    // notice that the device went away.
    session.checkPresence();
    return !session.connected();
}

void Adapter::lost() {
    output("Se ha perdido la placa: la sesión termina.", "stderr");
    event("terminated");
    // Clearing this also makes the message a single one, since tick() looks for a lost board only
    // while a program is launched.
    launched = false;
}

// ---- breakpoints

std::optional<std::string> Adapter::parseRule(const json &spec, RunRules::Breakpoint &rule) {
    // Fills in the condition and hit count of a rule. The result is the error text, so having no
    // value means success and `!parseRule(...)` in the callers reads as "it was valid". An empty
    // condition sets none; the row or cell is left to the caller.
    std::string error;
    const std::string condition = spec.value("condition", "");
    if (!condition.empty()) {
        rule.condition = Expression::parse(condition, error);
        if (!rule.condition) {
            return error;
        }
    }
    const std::optional<HitCondition> hits =
        HitCondition::parse(spec.value("hitCondition", ""), error);
    if (!hits) {
        return error;
    }
    rule.hits = *hits;
    return std::nullopt;
}

// Gives 0 for an address outside 0 to 255 and for an image without source. Callers show a line
// only when it is above 0.
int Adapter::lineOf(int address) const {
    return program.map && address >= 0 && address < 256 ? program.map->lineOf(unsigned(address))
                                                        : 0;
}

std::optional<std::pair<int, int>> Adapter::instructionFrom(int line) const {
    if (!program.map) {
        return std::nullopt;
    }
    const int lines = int(splitLines(program.source).size());
    for (int at = std::max(1, line); at <= lines; ++at) {
        if (const int address = program.map->addressOf(at); address >= 0) {
            return std::make_pair(at, address);
        }
    }
    return std::nullopt;
}

std::string Adapter::sourceKey(const std::string &path) {
    std::error_code error;
    // Two spellings of one path, say "a/../p.asm" and "p.asm", must give the same key, or
    // breakpoints would not be found for the program. The weak form also accepts a file that does
    // not exist; on an error the path serves as it came.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

// Builds the full set of rules from the stored requests and replaces the old set, so nothing has
// to be removed one by one. It has to run after each change to the lists or to the program.
void Adapter::applyBreakpoints() {
    std::vector<RunRules::Breakpoint> all;
    const auto ours = lineBreakpoints.find(sourceKey(programPath));
    if (ours != lineBreakpoints.end()) {
        for (const Wanted &wanted : ours->second) {
            RunRules::Breakpoint rule;
            // A request that finds no instruction in this program is skipped but stays stored, and
            // may find one after a restart with edited source.
            if (const auto found = instructionFrom(wanted.line);
                found && !parseRule(wanted.spec, rule)) {
                rule.row = found->second;
                all.push_back(rule);
            }
        }
    }
    for (const json &spec : instructionBreakpoints) {
        const std::optional<long> base = parseReference(spec.value("instructionReference", ""));
        // Offsets count instructions, as rows do: "0x07" with offset 2 is row 9. Without a valid
        // base the sum means nothing, which is why `base` is tested below along with the range.
        const long address = base.value_or(-1) + spec.value("offset", 0);
        RunRules::Breakpoint rule;
        rule.row = int(address);
        if (base && address >= 0 && address < 256 && !parseRule(spec, rule)) {
            all.push_back(rule);
        }
    }
    rules.setBreakpoints(std::move(all));
    rules.setWatches(watches);
}

void Adapter::setBreakpoints(const Request &r) {
    const json source = r.arguments.value("source", json::object());
    const std::string key = sourceKey(source.value("path", source.value("name", "")));
    // The editor sends the complete list for one file each time, so the old list of that file is
    // emptied first; those of other files stay. An empty request thus removes them all.
    std::vector<Wanted> &wanted = lineBreakpoints[key];
    wanted.clear();
    const bool ours = launched && key == sourceKey(programPath);
    json answers = json::array();
    for (const json &spec : r.arguments.value("breakpoints", json::array())) {
        const int line = spec.value("line", 0);
        json answer = {{"verified", false}, {"line", line}};
        RunRules::Breakpoint probe;
        // A rule with a faulty condition is answered but not stored, so applyBreakpoints() does
        // not meet it. The editor expects one answer for each breakpoint, in order, hence the push
        // before each continue.
        if (const std::optional<std::string> why = parseRule(spec, probe)) {
            answer["message"] = *why;
            answers.push_back(answer);
            continue;
        }
        // The line asked for is stored, not the one it moves to, so that after an edit and a
        // restart it is worked out afresh. It is stored even when it cannot be verified yet, for
        // instance before the launch.
        wanted.push_back({line, spec});
        const std::optional<std::pair<int, int>> found = instructionFrom(line);
        if (!launched) {
            answer["message"] = "Sin programa cargado todavía";
        } else if (!ours) {
            answer["message"] = "Este fichero no es el programa que se depura";
        } else if (!program.map) {
            answer["message"] = "El programa es una imagen sin fuente: use puntos de ruptura de "
                                "instrucción";
        } else if (!found) {
            answer["message"] = "No hay ninguna instrucción en esa línea ni después";
        } else {
            answer = {{"verified", true},
                      {"line", found->first},
                      {"instructionReference", addressReference(unsigned(found->second))},
                      {"source", sourceObject()}};
            if (found->first != line) {
                answer["message"] = "Movido a la línea " + std::to_string(found->first) +
                                    ", la siguiente con una instrucción";
            }
        }
        answers.push_back(answer);
    }
    applyBreakpoints();
    respond(r, {{"breakpoints", answers}});
}

void Adapter::setInstructionBreakpoints(const Request &r) {
    instructionBreakpoints.clear();
    json answers = json::array();
    for (const json &spec : r.arguments.value("breakpoints", json::array())) {
        const std::optional<long> base = parseReference(spec.value("instructionReference", ""));
        const long address = base.value_or(-1) + spec.value("offset", 0);
        RunRules::Breakpoint probe;
        const std::optional<std::string> why = parseRule(spec, probe);
        // The range is checked on the sum: "0xFF" with offset 1 makes 256 and is refused, though
        // its base is valid. A faulty condition has its own text, which goes before the one about
        // the address.
        if (!base || address < 0 || address > 255 || why) {
            answers.push_back({{"verified", false},
                               {"message", why ? *why : "Dirección fuera del programa (0-255)"}});
            continue;
        }
        instructionBreakpoints.push_back(spec);
        json answer = {{"verified", true},
                       {"instructionReference", addressReference(unsigned(address))}};
        if (const int line = lineOf(int(address)); line > 0) {
            answer["line"] = line;
            answer["source"] = sourceObject();
        }
        answers.push_back(answer);
    }
    applyBreakpoints();
    respond(r, {{"breakpoints", answers}});
}

void Adapter::dataBreakpointInfo(const Request &r) {
    const std::string name = r.arguments.value("name", "");
    const int reference = r.arguments.value("variablesReference", 0);
    // A name is tried in three ways: as a variable of the given scope, as an expression that
    // stands for a cell, and last as a plain "$82". The optional is what is tested, not its value,
    // since cell 0 is a valid one.
    std::optional<std::uint8_t> cell = cellOfVariable(reference, name);
    if (!cell) {
        std::string error;
        if (const std::optional<Expression> e = Expression::parse(name, error)) {
            cell = e->cell();
        }
        if (!cell && name.size() == 3 && name[0] == '$') {
            cell = parseDataAddress(name);
        }
    }
    if (!cell) {
        // A null dataId is the protocol's way to say that this cannot be watched. It is a normal
        // answer, not a refusal, so the editor shows no error.
        respond(r, {{"dataId", nullptr},
                    {"description", "Solo las celdas de la memoria de datos pueden vigilarse"}});
        return;
    }
    respond(r, {{"dataId", hexByte(*cell)},
                {"description", "M[$" + hexByte(*cell) + "]"},
                {"accessTypes", json::array({"write"})},
                {"canPersist", true}});
}

void Adapter::setDataBreakpoints(const Request &r) {
    watches.clear();
    json answers = json::array();
    for (const json &spec : r.arguments.value("breakpoints", json::array())) {
        // "82" stops when the program writes $82; "82:cambio" only when its value changes.
        std::string dataId = spec.value("dataId", "");
        // The size must be greater than the suffix's, so ":cambio" alone is not taken as a cell
        // with a mode. "82:cambio" has 9 characters, 7 of them the suffix, and leaves "82".
        const bool onChange = dataId.size() > changeSuffix.size() &&
                              dataId.compare(dataId.size() - changeSuffix.size(),
                                             changeSuffix.size(), changeSuffix) == 0;
        if (onChange) {
            dataId.erase(dataId.size() - changeSuffix.size());
        }
        const std::optional<std::uint8_t> cell = parseDataAddress(dataId);
        RunRules::Breakpoint probe;
        std::optional<std::string> why = parseRule(spec, probe);
        if (!cell) {
            why = "Celda de datos desconocida";
        } else if (spec.value("accessType", "write") != "write") {
            why = "Solo se vigila la escritura de una celda"; // a read shows in no state
        }
        if (why) {
            answers.push_back({{"verified", false}, {"message", *why}});
            continue;
        }
        RunRules::Watch watch;
        watch.address = *cell;
        watch.access = onChange ? RunRules::Access::changed : RunRules::Access::written;
        // parseRule() works on a breakpoint, so its condition and hit count are carried over from
        // the probe to the watch, which has an address in place of a row.
        watch.condition = probe.condition;
        watch.hits = probe.hits;
        watches.push_back(watch);
        answers.push_back(
            {{"verified", true},
             {"description", "M[$" + hexByte(*cell) + "]" + (onChange ? " cambia" : " escrita")}});
    }
    applyBreakpoints();
    respond(r, {{"breakpoints", answers}});
}

// ---- where the program is

std::string Adapter::sourceName() const {
    return std::filesystem::path(programPath).filename().string();
}

json Adapter::sourceObject() const {
    // An image has no source file to open, so only its name is given. With a path the editor would
    // try to show the binary as text.
    if (!program.map) {
        return {{"name", sourceName()}};
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(programPath, error);
    return {{"name", sourceName()}, {"path", error ? programPath : absolute.string()}};
}

void Adapter::stackTrace(const Request &r) {
    const MachineState &state = session.state();
    json frames = json::array();
    const auto frame = [&](int id, int address) {
        const unsigned word = unsigned(address) & 0xFF;
        json f = {{"id", id},
                  {"name", "$" + hexByte(word) + "  " +
                               disassemble_word(session.program()[2 * word],
                                                session.program()[2 * word + 1])},
                  {"line", 0},
                  {"column", 0},
                  {"instructionPointerReference", addressReference(word)}};
        if (const int line = lineOf(int(word)); line > 0) {
            f["line"] = line;
            f["column"] = 1;
            f["source"] = sourceObject();
        }
        return f;
    };
    // The row the session marks comes first; when it is negative there is none, and the program
    // counter is used.
    const int row = session.markedRow() < 0 ? state.record[record_byte::PC] : session.markedRow();
    frames.push_back(frame(0, row));
    int id = 1;
    for (const std::uint8_t back : returnAddresses(state.record, state.data, startSp)) {
        frames.push_back(frame(id++, int(back) - 1)); // the CALL that will return there
    }
    const int start = r.arguments.value("startFrame", 0);
    const int levels = r.arguments.value("levels", 0);
    json shown = json::array();
    // A page of the frames: levels 0 means all of them. totalFrames below still counts every
    // frame, so the editor knows there are more to ask for.
    for (int i = start; i < int(frames.size()) && (levels <= 0 || i < start + levels); ++i) {
        shown.push_back(frames[std::size_t(i)]);
    }
    respond(r, {{"stackFrames", shown}, {"totalFrames", frames.size()}});
}

void Adapter::scopes(const Request &r) {
    respond(r, {{"scopes", ::scopes()}});
}

void Adapter::variables(const Request &r) {
    // No value means the reference is unknown, which is refused; a known scope with nothing in it
    // is a valid empty list.
    const std::optional<json> list = ::variables(
        r.arguments.value("variablesReference", 0), session.state().record, session.state().data,
        switches(), buttons(), r.arguments.value("start", 0), r.arguments.value("count", 0));
    if (!list) {
        refuse(r, "Referencia de variables desconocida");
        return;
    }
    respond(r, {{"variables", *list}});
}

void Adapter::setVariable(const Request &r) {
    const int reference = r.arguments.value("variablesReference", 0);
    const std::string name = r.arguments.value("name", "");
    std::string error;
    // The new value may be any expression, worked out on the present state, so a cell can be set
    // from another. A text that parses but has no result, such as a division by zero, leaves
    // `error` empty and gets the general wording.
    const std::optional<Expression> value =
        Expression::parse(r.arguments.value("value", ""), error);
    const std::optional<std::int64_t> number =
        value ? value->evaluate(session.state().record, session.state().data) : std::nullopt;
    if (!number) {
        refuse(r, error.empty() ? "Valor no válido" : error);
        return;
    }
    // The result is cut to a byte, as the cells are: 300 is stored as 44 and -1 as 255.
    const auto byte = static_cast<std::uint8_t>(*number & 0xFF);
    if (const std::optional<std::uint8_t> cell = cellOfVariable(reference, name)) {
        const SessionError e = session.editData(*cell, byte);
        if (e != SessionError::none) {
            refuse(r, errorWords(e));
            return;
        }
        // Read back from the session and not taken from the request, so the editor shows what the
        // cell now holds.
        respond(r, {{"value", byteValue(session.state().data[*cell])}});
        return;
    }
    if (reference == scope_ref::io && (name == "Interruptores" || name == "Pulsadores")) {
        if (machine.inProcessBoard() == nullptr) {
            refuse(r, "Las entradas de una placa real se cambian en la placa");
            return;
        }
        if (name == "Interruptores") {
            setInputs(byte, std::nullopt);
        } else {
            setInputs(std::nullopt, byte);
        }
        respond(r, {{"value", byteValue(byte)}});
        return;
    }
    refuse(r, "Los registros y las señales son de solo lectura, como en la placa");
}

void Adapter::source(const Request &r) {
    if (program.source.empty()) {
        refuse(r, "El programa es una imagen: no tiene fuente");
        return;
    }
    respond(r, {{"content", program.source}, {"mimeType", "text/x-asm"}});
}

void Adapter::readMemory(const Request &r) {
    const std::string reference = r.arguments.value("memoryReference", "");
    if (reference != dataMemory && reference != codeMemory) {
        refuse(r, "Memoria desconocida: «" + reference + "» (hay «data» y «code»)");
        return;
    }
    const bool code = reference == codeMemory;
    const long size = code ? long(code_memory_bytes) : long(data_memory_size);
    const long offset = r.arguments.value("offset", 0L);
    const long count = r.arguments.value("count", 0L);
    // Both ends are held inside the memory, so a request that goes past it gets the part that
    // exists. In the 256 bytes of data, offset 250 and count 16 give first 250 and last 256: 6
    // bytes sent and 10 reported unreadable. The outer max keeps last from falling below first,
    // which would make the length negative.
    const long first = std::max(0L, std::min(size, offset));
    const long last = std::max(first, std::min(size, offset + std::max(0L, count)));
    const std::uint8_t *bytes = code ? session.program().data() : session.state().data.data();
    respond(r, {{"address", "0x" + hexByte(unsigned(first))},
                {"data", toBase64(bytes + first, std::size_t(last - first))},
                {"unreadableBytes", std::max(0L, count - (last - first))}});
}

void Adapter::writeMemory(const Request &r) {
    const std::string reference = r.arguments.value("memoryReference", "");
    if (reference == codeMemory) {
        refuse(r, "La memoria de código es de solo lectura mientras se depura");
        return;
    }
    if (reference != dataMemory) {
        refuse(r, "Memoria desconocida: «" + reference + "» (hay «data» y «code»)");
        return;
    }
    const std::optional<std::vector<std::uint8_t>> bytes =
        fromBase64(r.arguments.value("data", ""));
    const long offset = r.arguments.value("offset", 0L);
    if (!bytes) {
        refuse(r, "Los datos no están en base64");
        return;
    }
    // The whole range is checked before the first byte is written: at offset 250, 6 bytes fit and
    // 7 are refused with nothing changed.
    if (offset < 0 || offset + long(bytes->size()) > long(data_memory_size)) {
        refuse(r, "La escritura se sale de la memoria de datos (256 bytes)");
        return;
    }
    for (std::size_t i = 0; i < bytes->size(); ++i) {
        const SessionError e = session.editData(unsigned(offset) + unsigned(i), (*bytes)[i]);
        if (e != SessionError::none) {
            refuse(r, errorWords(e));
            return;
        }
    }
    respond(r, {{"bytesWritten", bytes->size()}});
    // Tells the editor that these bytes are different now, so that its open memory views read them
    // again.
    event("memory",
          {{"memoryReference", dataMemory}, {"offset", offset}, {"count", bytes->size()}});
}

void Adapter::disassemble(const Request &r) {
    const std::optional<long> base = parseReference(r.arguments.value("memoryReference", ""));
    if (!base) {
        refuse(r, "Referencia de memoria no válida");
        return;
    }
    // Addresses count instructions here. "0x05" with offset -10 and count 20 covers -5 to 14: five
    // placeholder rows, 0xFFFB to 0xFFFF, and then the fifteen real ones. The cap on the count
    // limits the size of one answer.
    const long start = *base + r.arguments.value("instructionOffset", 0L);
    const long count = std::min(4096L, r.arguments.value("instructionCount", 0L));
    json list = json::array();
    for (long at = start; at < start + count; ++at) {
        if (at < 0 || at > 255) {
            // Outside the program: placeholders, each at an address of its own (before 0 they
            // wrap round 16 bits), so that the editor gets as many rows as it asked for.
            char address[16];
            std::snprintf(address, sizeof address, "0x%lX", at < 0 ? 0x10000L + at : at);
            list.push_back(
                {{"address", address}, {"instruction", ""}, {"presentationHint", "invalid"}});
            continue;
        }
        const std::uint8_t high = session.program()[std::size_t(2 * at)];
        const std::uint8_t low = session.program()[std::size_t(2 * at + 1)];
        json instruction = {{"address", addressReference(unsigned(at))},
                            {"instructionBytes", hexByte(high) + hexByte(low)},
                            {"instruction", disassemble_word(high, low)}};
        if (const int line = lineOf(int(at)); line > 0) {
            instruction["line"] = line;
            instruction["location"] = sourceObject();
        }
        list.push_back(instruction);
    }
    respond(r, {{"instructions", list}});
}

void Adapter::evaluate(const Request &r) {
    const std::string text = r.arguments.value("expression", "");
    std::string rest;
    // Works out an input value for "sw" and "btn". Unlike setVariable(), it refuses what does not
    // fit in a byte, so "sw 256" does not quietly become 0.
    const auto number = [&](const std::string &digits) -> std::optional<std::uint8_t> {
        std::string error;
        const std::optional<Expression> e = Expression::parse(digits, error);
        const std::optional<std::int64_t> v =
            e ? e->evaluate(session.state().record, session.state().data) : std::nullopt;
        if (!v || *v < 0 || *v > 255) {
            return std::nullopt;
        }
        return static_cast<std::uint8_t>(*v);
    };
    // The console commands are tried before the expression. For both words one branch is enough,
    // as their first letter tells them apart.
    if (commandWord(text, "sw", rest) || commandWord(text, "btn", rest)) {
        const bool isSwitches = text[0] == 's';
        const std::optional<std::uint8_t> value = number(rest);
        if (!value) {
            refuse(r, "Se espera un valor de 0 a 255: " + text);
        } else if (machine.inProcessBoard() == nullptr) {
            refuse(r, "Las entradas de una placa real se cambian en la placa");
        } else {
            setInputs(isSwitches ? value : std::nullopt, isSwitches ? std::nullopt : value);
            respond(r, {{"result", byteValue(*value)}, {"variablesReference", 0}});
        }
        return;
    }
    // Text after the word makes it no command: it goes on to be parsed as an expression and gets
    // that error if it is none.
    if (commandWord(text, "ciclo", rest) && rest.empty()) {
        const SessionError e = session.step(StepKind::cycle);
        if (e != SessionError::none && e != SessionError::waitingForStart) {
            refuse(r, errorWords(e));
            return;
        }
        respond(r, {{"result", "ciclo"}, {"variablesReference", 0}});
        // The console command moved the machine outside the editor's own step requests, so the
        // stop is announced for the views to be refreshed. It follows the response, which closes
        // the request first.
        stopped("step");
        return;
    }
    if (commandWord(text, "reloj", rest) && (rest == "on" || rest == "off")) {
        const SessionError e = session.setClock(rest == "on");
        if (e != SessionError::none) {
            refuse(r, errorWords(e));
            return;
        }
        respond(r, {{"result", "reloj " + rest}, {"variablesReference", 0}});
        if (rest == "off") {
            stopped("pause");
        }
        return;
    }
    std::string error;
    const std::optional<Expression> expression = Expression::parse(text, error);
    if (!expression) {
        refuse(r, error);
        return;
    }
    const std::optional<std::int64_t> value =
        expression->evaluate(session.state().record, session.state().data);
    if (!value) {
        refuse(r, "División por cero");
        return;
    }
    // A result that fits in a byte is shown in the form of the variables view; others, such as 300
    // or -1, as plain decimal, since cutting them would show a false result.
    json body = {{"result", *value >= 0 && *value <= 255
                                ? byteValue(static_cast<std::uint8_t>(*value))
                                : std::to_string(*value)},
                 {"variablesReference", 0}};
    if (const std::optional<std::uint8_t> cell = expression->cell()) {
        body["memoryReference"] = dataMemory;
    }
    respond(r, body);
}

// ---- inputs

std::uint8_t Adapter::switches() {
    return sw;
}

std::uint8_t Adapter::buttons() {
    return btn;
}

// Changes the inputs of the built-in board; an argument without a value keeps that input as it is.
// With a real board nothing happens and sw and btn stay unchanged, so callers that must answer the
// user test for the board first.
void Adapter::setInputs(std::optional<std::uint8_t> newSwitches,
                        std::optional<std::uint8_t> newButtons) {
    shared_board *board = machine.inProcessBoard();
    if (board == nullptr) {
        return;
    }
    sw = newSwitches.value_or(sw);
    btn = newButtons.value_or(btn);
    board->with([&](simulated_board &b) {
        b.setSwitches(sw);
        b.setButtons(btn);
    });
}

// ---- what the session tells

void Adapter::runEnded(RunEnd end) {
    if (quiet) {
        return;
    }
    // A failed run may mean the board went away, which ends the session, or an error it can go on
    // from, which is shown as a pause. boardLost() asks anew, so the two are told apart at this
    // moment.
    if (end == RunEnd::failed) {
        if (boardLost()) {
            lost();
            return;
        }
        stopped("pause", "La ejecución se interrumpió por un error");
        return;
    }
    std::string description;
    if (end == RunEnd::watched) {
        description = "M[$" + hexByte(rules.lastWatched()) + "] vigilada";
    } else if (end == RunEnd::halted) {
        description = "Programa terminado (STOP)";
    }
    stopped(stopReason(end), description);
}

// Prints a line only when one of the two display cells differs from what was last printed, however
// often the state changes. Before the launch is complete nothing is printed.
void Adapter::stateChanged() {
    const DataMemoryImage &data = session.state().data;
    if (!launched ||
        (data[display_low_address] == shownLow && data[display_high_address] == shownHigh)) {
        return;
    }
    shownLow = data[display_low_address];
    shownHigh = data[display_high_address];
    output("DISP $82=" + hexByte(shownLow) + " $83=" + hexByte(shownHigh));
}

void Adapter::failed(SessionError error) {
    if (!handling) {
        output(errorWords(error), "stderr");
    }
}

void Adapter::notice(SessionNotice notice) {
    const char *text = noticeText(notice);
    if (text != nullptr && *text != '\0') {
        output(text);
    }
}

void Adapter::tick() {
    ++ticks;
    // During a run the tick only hurries a pending stop. The checks below are left out, so the
    // board is not asked for its presence while the run is using it.
    if (session.busy()) {
        session.hurryStop();
        return;
    }
    // A free clock has no run whose end would bring news, so the session is asked to follow it,
    // though only at every tenth tick.
    if (session.mode() == SessionMode::freeClock && ticks % 10 == 0) {
        session.follow();
    }
    // Now and then, a look for a board that went away.
    if (launched && ticks % 200 == 0 && boardLost()) {
        lost();
    }
}

// The editor is gone without a disconnect. The same is done as for that request, except that there
// is nobody to answer.
void Adapter::endOfInput() {
    stopRun();
    session.disconnect();
    done = true;
}
