// GoogleTest's Notification needs std::mutex, which this compiler's Win32 threads model lacks.
// Only GoogleTest's own tests use it; the framework takes this stand-in in its place.
#pragma once

namespace testing::internal {
class Notification {
  public:
    void Notify() {}
    void WaitForNotification() {}
};
} // namespace testing::internal
