// A front end's thread where it has no event loop of its own (tests, tools): tasks posted from
// other threads wait until the owner runs them; the owner's own run at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TaskQueue {
  public:
    void post(std::function<void()> task) {
        if (std::this_thread::get_id() == owner) {
            task();
            return;
        }
        const std::lock_guard<std::mutex> hold(lock);
        tasks.push_back(std::move(task));
        arrived.notify_all();
    }
    // Waits up to `patience` for a task, then runs every one waiting; false when none came.
    bool runPending(std::chrono::milliseconds patience = std::chrono::milliseconds(0)) {
        std::deque<std::function<void()>> due;
        {
            std::unique_lock<std::mutex> hold(lock);
            arrived.wait_for(hold, patience, [this] { return !tasks.empty(); });
            due.swap(tasks);
        }
        for (auto &task : due) {
            task();
        }
        return !due.empty();
    }

  private:
    std::thread::id owner = std::this_thread::get_id();
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<std::function<void()>> tasks;
};
