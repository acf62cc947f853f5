#include "report_stream.h"

// One source for both platforms; each part holds the same operation over its own system API.
#ifdef _WIN32
#include "report_stream_windows.inc"
#else
#include "report_stream_posix.inc"
#endif
