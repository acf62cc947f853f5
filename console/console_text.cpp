#include "console/console_text.h"

// One source for both platforms; each part holds the same operations over its own system API.
#ifdef _WIN32
#include "console/console_text_windows.inc"
#else
#include "console/console_text_posix.inc"
#endif
