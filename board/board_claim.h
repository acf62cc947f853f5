// A debugger connected to a board claims it, and so does kyrrun for its run: every KYR program
// takes the claim before it talks to a board and leaves a claimed board alone. Requests still
// open and close the port each time; the claim only says whose board it is in between. It is
// an advisory lock held by an open file (a named mutex on Windows), so it goes with the
// process however that ends, and every name of one device shares it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class board_claim {
  public:
    board_claim() = default;
    ~board_claim() { release(); }
    board_claim(const board_claim &) = delete;
    board_claim &operator=(const board_claim &) = delete;

    // False only when another holder, in this process or another, has the device's claim.
    // Taking it again for the same device keeps the one held. Where no claim can be made (no
    // such device, nowhere to keep the lock) there is nothing to honour: true, holding nothing.
    bool take(const std::string &device);
    void release();
    // Whether a claim is held now.
    bool held() const { return !locks.empty(); }

  private:
    std::string device; // the one `locks` are for
    // Descriptors of the lock files (POSIX), or the mutex's handle (Windows).
    std::vector<std::intptr_t> locks;
};
