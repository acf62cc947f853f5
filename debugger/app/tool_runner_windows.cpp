#include "debugger/app/tool_path.h"
#include "debugger/app/tool_runner.h"

#include <windows.h>

namespace {

// One argument as the C runtime of the started program splits it back: quoted when it holds
// blanks or quotes, with backslashes doubled only where they precede a quote.
std::string quoted(const std::string &argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        return argument;
    }
    std::string result = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            backslashes = backslashes * 2 + 1;
        }
        result.append(backslashes, '\\');
        backslashes = 0;
        result += c;
    }
    result.append(backslashes * 2, '\\');
    return result + '"';
}

// A handle the child inherits as its standard error: the file, emptied first. Shared for writing
// too: the copy a finished run's process held can outlive it for a moment, and must not make
// the next run fail to start.
HANDLE openErrorFile(const std::string &path) {
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

int runTool(const std::vector<std::string> &arguments, const std::string &standardError,
            std::chrono::milliseconds limit) {
    std::string commandLine;
    for (const std::string &argument : arguments) {
        commandLine += commandLine.empty() ? quoted(toolPath(argument)) : " " + quoted(argument);
    }

    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    HANDLE errors = INVALID_HANDLE_VALUE;
    if (!standardError.empty()) {
        errors = openErrorFile(standardError);
        if (errors == INVALID_HANDLE_VALUE) {
            return tool_result::notStarted;
        }
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = errors;
    }
    // No command interpreter: the system searches the program's folder and the search path for
    // the name (adding ".exe"). No console window flashes up beside the debugger.
    PROCESS_INFORMATION child = {};
    const BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr,
                                        errors != INVALID_HANDLE_VALUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &child);
    if (errors != INVALID_HANDLE_VALUE) {
        CloseHandle(errors);
    }
    if (!started) {
        return tool_result::notStarted;
    }
    CloseHandle(child.hThread);

    int result;
    if (WaitForSingleObject(child.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
        TerminateProcess(child.hProcess, 1);
        WaitForSingleObject(child.hProcess, INFINITE);
        result = tool_result::timedOut;
    } else {
        DWORD code = 0;
        GetExitCodeProcess(child.hProcess, &code);
        // Exception codes (access violation and the like) carry the error severity bits.
        result =
            (code & 0xC0000000u) == 0xC0000000u ? tool_result::abnormal : static_cast<int>(code);
    }
    CloseHandle(child.hProcess);
    return result;
}
