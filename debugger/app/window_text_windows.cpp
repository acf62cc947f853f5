#include "debugger/app/window_text.h"

#include "debugger/app/split_characters.h"
#include "debugger/app/utf8_repair.h"

#include <wx/msw/wrapwin.h> // <windows.h> as the toolkit wants it

namespace {

// The 8-bit code page of the user's language (1252 for Spanish), in which editors without UTF-8
// write. The process's own code page is UTF-8, so the locale is asked.
UINT eightBitCodePage() {
    DWORD codePage = 0;
    const int got =
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                       reinterpret_cast<LPWSTR>(&codePage), sizeof(codePage) / 2);
    // Languages written only in Unicode have none.
    return got == 0 || codePage == CP_ACP || codePage == CP_UTF8 ? 1252 : codePage;
}

wxString inCodePage(const std::string &bytes, UINT codePage) {
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
    return wxString(wide);
}

} // namespace

std::string localText(const wxString &text) {
    return std::string(text.utf8_str());
}

wxString fromLocalText(const std::string &text) {
    return wxString::FromUTF8(repairUtf8(text));
}

wxString diagnosticsText(const std::string &bytes) {
    const std::string joined = joinSplitCharacters(bytes);
    if (repairUtf8(joined) == joined) { // valid UTF-8: repairing changes nothing
        return wxString::FromUTF8(joined);
    }
    return inCodePage(bytes, eightBitCodePage());
}
