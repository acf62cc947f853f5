// The built-in board with the lock that guards it: a run's thread sends it bytes while the
// window's panel sets its inputs, shows its display and lets its free clock catch up.
#pragma once

#include "sim/simulated_board.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

class shared_board {
  public:
    // Runs `use` on the board with nothing else touching it.
    template <class Use> decltype(auto) with(Use &&use) {
        ++waiting;
        const std::lock_guard<std::mutex> hold(lock);
        --waiting;
        return use(board);
    }

    // The same for a holder that comes straight back for more (a run's batches): anyone already
    // waiting goes first. The lock is not fair, and the panel would wait for the whole run.
    template <class Use> decltype(auto) withTurns(Use &&use) {
        while (waiting.load() > 0) {
            std::this_thread::yield();
        }
        return with(std::forward<Use>(use));
    }

  private:
    std::atomic<int> waiting{0};
    std::mutex lock;
    simulated_board board;
};
