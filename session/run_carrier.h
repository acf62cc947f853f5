// What carries a run that goes on by itself: a thread of its own where there are threads, else
// slices of the front end's time (WebAssembly in a page, where threads need a cross-origin
// isolation that a page opened from disk cannot have).
#pragma once

#ifdef __EMSCRIPTEN__
#include "session/run_slices.h"
using RunCarrier = RunSlices;
#else
#include "session/run_worker.h"
using RunCarrier = RunWorker;
#endif
