#include "board/serial_port.h"

// One source for both platforms; each part holds the same operations over its own system API.
#ifdef _WIN32
#include "board/serial_port_windows.inc"
#elif defined(__EMSCRIPTEN__)
#include "board/serial_port_web.inc"
#else
#include "board/serial_port_posix.inc"
#endif
