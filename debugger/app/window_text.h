// Conversions between the toolkit's text and the narrow text of devices, paths and the log.
#pragma once

#include <wx/string.h>

#include <string>

inline wxString utf8(const char *text) {
    return wxString::FromUTF8(text);
}

// The narrow text the system calls take: on Windows UTF-8, which the manifest makes their code
// page; elsewhere the locale's multibyte encoding, and UTF-8 for text the locale cannot express.
std::string localText(const wxString &text);

// Such text (a path the system gave, a message naming one) as the toolkit's text.
wxString fromLocalText(const std::string &text);

// A tool's diagnostics. The assembler echoes the source's bytes, one warning per byte it does not
// take: on Linux they are read as UTF-8, any invalid sequence shown as U+FFFD; on Windows, where
// editors write UTF-8 or the 8-bit code page, as UTF-8 when they are that, else in the code page.
wxString diagnosticsText(const std::string &bytes);
