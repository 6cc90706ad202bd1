// A test program whose run skipped every test it ran (Xvfb or a tool is
// missing) ends with status 77, which ctest reports as skipped: ctest runs a
// suite's tests in one process, and a suite's status is its process's.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class SuiteStatus : public ::testing::EmptyTestEventListener {
  void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
    if (unit.skipped_test_count() > 0 && unit.successful_test_count() == 0 && unit.failed_test_count() == 0 &&
        !unit.ad_hoc_test_result().Failed())
      std::exit(77);
  }
};

const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new SuiteStatus);
  return true;
}();

}  // namespace
