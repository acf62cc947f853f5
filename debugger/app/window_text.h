// Conversions between the toolkit's text and the 8-bit text of devices, paths and the log.
#pragma once

#include "utf8_repair.h"

#include <wx/string.h>

#include <string>

inline wxString utf8(const char *text) {
    return wxString::FromUTF8(text);
}

// The system's multibyte encoding; text the locale cannot express keeps its UTF-8 bytes.
inline std::string localText(const wxString &text) {
    const wxCharBuffer local = text.mb_str(wxConvLibc);
    if (local.data() != nullptr && (local.length() > 0 || text.empty())) {
        return std::string(local.data(), local.length());
    }
    return std::string(text.utf8_str());
}

// The system's 8-bit text (a path it gave, a message naming one) as the toolkit's text; bytes
// the locale does not take are read as UTF-8, as `localText` writes them.
inline wxString fromLocalText(const std::string &text) {
    const wxString converted(text.data(), wxConvLibc, text.size());
    return converted.empty() && !text.empty() ? wxString::FromUTF8(text) : converted;
}

// A tool's diagnostics. The assembler echoes the source's bytes: on Windows, whose editors write
// the 8-bit code page, they are taken as they are; elsewhere as UTF-8, with any invalid sequence
// shown as U+FFFD.
inline wxString diagnosticsText(const std::string &bytes) {
#ifdef _WIN32
    return wxString(bytes.data(), wxConvLibc, bytes.size());
#else
    return wxString::FromUTF8(repairUtf8(bytes));
#endif
}
