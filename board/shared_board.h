// The built-in board with the lock that guards it: a run's thread sends it bytes while the
// window's panel sets its inputs, shows its display and lets its free clock catch up.
#pragma once

#include "sim/simulated_board.h"

#include <mutex>

class shared_board {
  public:
    // Runs `use` on the board with nothing else touching it.
    template <class Use> decltype(auto) with(Use &&use) {
        const std::lock_guard<std::mutex> hold(lock);
        return use(board);
    }

  private:
    std::mutex lock;
    simulated_board board;
};
