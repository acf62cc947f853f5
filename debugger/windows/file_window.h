// What the main window does for its files, and what they share of it: drop the connection (and
// the pickers' paths), connect again, a line for the debug log, and the tools they run.
#pragma once

#include "debugger/app/work_files.h"

#include <wx/listctrl.h>
#include <wx/string.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct FileWindowActions {
    std::function<void(bool clearPrograms)> disconnect;
    std::function<void()> connect;
    std::function<void(const wxString &)> log;
};

// The private directory of the tools' files, its change of place noted in the log; nothing
// (and a message) when there is none.
std::optional<WorkFiles> workFilesLogged(wxListCtrl *logList);

// Runs a tool as runTool does; the window cannot answer meanwhile, and the cursor says so.
int runToolBusy(const std::vector<std::string> &arguments, const std::string &standardError = "");
