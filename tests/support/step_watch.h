// Test helper: a bound on the steps of a test that calls into a library
// which may never return (no wait of the test's own to give up). A step that
// runs past the bound is named on standard error and the test's process
// ends with a failure at once, rather than when ctest's timeout kills it
// minutes later without a word.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

class StepWatch {
 public:
  // Each step gets `seconds` (the bound starts again with each Step).
  explicit StepWatch(int seconds) : seconds_(seconds), watcher_([this] { Watch(); }) {}
  ~StepWatch() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    watcher_.join();
  }
  StepWatch(const StepWatch&) = delete;
  StepWatch& operator=(const StepWatch&) = delete;

  // Names the step that runs from now on.
  void Step(const std::string& where) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      where_ = where;
      ++step_;
    }
    changed_.notify_all();
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!done_) {
      const long step = step_;
      if (changed_.wait_for(lock, std::chrono::seconds(seconds_), [&] { return done_ || step_ != step; })) continue;
      const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
      std::fprintf(stderr, "%s.%s: the step \"%s\" has not ended after %d s: the test stops here\n",
                   test ? test->test_suite_name() : "?", test ? test->name() : "?", where_.c_str(), seconds_);
      std::fflush(stderr);
      std::_Exit(1);
    }
  }

  const int seconds_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string where_ = "start";
  long step_ = 0;
  bool done_ = false;
  std::thread watcher_;  // last: starts once the rest is made
};
