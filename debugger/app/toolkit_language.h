// The toolkit's own texts (stock buttons, file dialogs, its messages) in Spanish, as the rest of
// the interface, whatever the system's language.
#pragma once

// Takes the toolkit's Spanish catalogue: from the system's catalogues on Linux (Debian's
// wx3.2-i18n), from locale\es\LC_MESSAGES beside the program on Windows. Only the texts change:
// the C library's locale stays as it is, so that numbers are written and read as before.
// Without the catalogue the texts stay English and nothing else changes.
void useSpanishToolkitTexts();
