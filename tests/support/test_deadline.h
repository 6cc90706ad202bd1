// Test helper: the one overall bound of a test's waits for events (a window, a line, a file, a process's end).
//
// A test that waits for something polls for it until it comes; it fails only
// when the whole test has run past one generous bound, never because a single
// wait took longer than it does on an idle machine. The bound starts with the
// test's first wait: ZINT_TEST_BOUND_SECONDS seconds, 480 by default. (A
// scenario of 16 s alone took over 240 s when a busy machine ran many such
// tests at once, each with its display, program and tools; ctest's own
// timeout of 600 s stays above the bound.)
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

// The moment the running test's waits give up.
inline std::chrono::steady_clock::time_point TestDeadline() {
  static const ::testing::TestInfo* test = nullptr;
  static std::chrono::steady_clock::time_point end;
  const ::testing::TestInfo* now = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!now || now != test) {
    test = now;
    const char* text = std::getenv("ZINT_TEST_BOUND_SECONDS");
    const int seconds = text && std::atoi(text) > 0 ? std::atoi(text) : 480;
    end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  }
  return end;
}

// The milliseconds left before the test's bound (0 once it has passed).
inline int TestMillisecondsLeft() {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(TestDeadline() - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

// Calls `done` until it answers true (true), or until the test's bound has
// passed (false); `pause` milliseconds between two calls.
template <typename Done>
bool WaitUntil(Done done, int pause = 50) {
  while (true) {
    if (done()) return true;
    if (TestMillisecondsLeft() == 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(pause, std::max(1, TestMillisecondsLeft()))));
  }
}
