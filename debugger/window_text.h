// Conversions between the toolkit's text and the 8-bit text of devices, paths and the log.
#pragma once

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
