#include "debugger/app/toolkit_language.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>

void useSpanishToolkitTexts() {
    // A translations object alone, without wxLocale: that would also set the C library's locale,
    // and with it the decimal comma of printf and strtod.
    auto *translations = new wxTranslations;
    wxTranslations::Set(translations);
    translations->SetLanguage("es");
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(
        wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() +
        wxFileName::GetPathSeparator() + "locale");
    wxLogNull quiet; // a missing catalogue leaves the English texts, with no box about it
    translations->AddStdCatalog();
}
