#include "board/board_claim.h"

// One source for every platform; each part takes and lets go of the lock its own way.
#ifdef _WIN32
#include "board/board_claim_windows.inc"
#elif defined(__EMSCRIPTEN__)
// The page reaches a port only through the browser, which gives it to one page at a time.
bool board_claim::take(const std::string &) {
    return true;
}
void board_claim::release() {}
#else
#include "board/board_claim_posix.inc"
#endif
