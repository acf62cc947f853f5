/*
 * Prepares the work directory and runs tools for the main window, telling the user what goes wrong
 * with the directory and logging what is worth noting.
 */
#include "debugger/windows/file_window.h"

#include "debugger/app/dialogs.h"
#include "debugger/app/tool_runner.h"
#include "debugger/app/window_text.h"
#include "debugger/windows/consola_log.h"

#include <wx/utils.h>

std::optional<WorkFiles> workFilesLogged(wxListCtrl *logList) {
    std::string problem;
    std::optional<WorkFiles> files = prepareWorkFiles(problem);
    if (!files) {
        showMessage(utf8("Directorio de trabajo no válido: ") + fromLocalText(problem), "Error");
    } else if (!files->notice.empty()) {
        addLogLine(logList, "Interfaz_Debug: ", fromLocalText(files->notice));
    }
    return files;
}

int runToolBusy(const std::vector<std::string> &arguments, const std::string &standardError) {
    // Lives until runTool has returned; its destructor then restores the cursor.
    wxBusyCursor busy;
    return runTool(arguments, standardError);
}
