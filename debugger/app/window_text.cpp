#include "debugger/app/window_text.h"

#include "debugger/app/utf8_repair.h"

std::string localText(const wxString &text) {
    const wxCharBuffer local = text.mb_str(wxConvLibc);
    if (local.data() != nullptr && (local.length() > 0 || text.empty())) {
        return std::string(local.data(), local.length());
    }
    return std::string(text.utf8_str());
}

// Bytes the locale does not take are read as UTF-8, as `localText` writes them.
wxString fromLocalText(const std::string &text) {
    const wxString converted(text.data(), wxConvLibc, text.size());
    return converted.empty() && !text.empty() ? wxString::FromUTF8(text) : converted;
}

wxString diagnosticsText(const std::string &bytes) {
    return wxString::FromUTF8(repairUtf8(bytes));
}
