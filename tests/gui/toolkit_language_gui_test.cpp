// The toolkit's own texts come from its Spanish catalogue, whatever the system's language, and
// numbers are written and read as before.
#include "debugger/app/toolkit_language.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/string.h>
#include <wx/translation.h>

namespace {

struct toolkit_text {
    const char *english;
    const char *spanish;
};

TEST(ToolkitLanguage, TheToolkitsOwnTextsAreSpanishAndNumbersKeepTheirPoint) {
    useSpanishToolkitTexts();
    // The texts a first contact meets: the picker's button, message boxes, stock buttons.
    const toolkit_text texts[] = {
        {"Browse", "Navegar"},
        {"Message", "Mensaje"},
        {"Cancel", "Cancelar"},
        {"Yes", "S\u00ed"},
    };
    for (const toolkit_text &text : texts) {
        EXPECT_EQ(wxGetTranslation(text.english).utf8_string(), text.spanish) << text.english;
    }
    char written[16];
    std::snprintf(written, sizeof written, "%.2f", 1.5);
    EXPECT_STREQ(written, "1.50");
    EXPECT_EQ(std::strtod("0.25", nullptr), 0.25);
    EXPECT_EQ(wxString::Format("%.1f", 2.5).utf8_string(), "2.5");
}

} // namespace
