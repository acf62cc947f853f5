// Keeps the board layer's console lines ("open_port: ...") off a test's output while a session
// lives. Google Test writes a failure to the same standard output, so a failure reported
// meanwhile is printed when the last capture ends instead of being lost with those lines.
// Captures nest: only the outermost one captures.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

class ConsoleCapture {
  public:
    ConsoleCapture() {
        if (depth++ == 0) {
            testing::internal::CaptureStdout();
        }
    }
    ~ConsoleCapture() {
        if (--depth == 0) {
            const std::string captured = testing::internal::GetCapturedStdout();
            if (testing::Test::HasFailure()) {
                std::fputs(captured.c_str(), stderr);
            }
        }
    }
    ConsoleCapture(const ConsoleCapture &) = delete;
    ConsoleCapture &operator=(const ConsoleCapture &) = delete;

  private:
    static inline int depth = 0;
};
