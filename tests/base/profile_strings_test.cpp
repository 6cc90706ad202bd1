// Configuration strings: reads give the default, cut to the buffer; writes leave nothing behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "toolkit/base/profile_strings.h"

namespace {

TEST(ProfileStrings, ReadsAnswerTheDefaultCutToTheBuffer) {
  struct Row {
    const char* fallback;
    int32_t size;
    const char* expected;  // null: the buffer is left as it was
    int32_t result;
  };
  // The size includes the closing zero: "E281" fits into 5 with result 4, is cut to "E28" by 4,
  // and leaves only the zero for 1. The result counts characters without the zero.
  const Row rows[] = {
      {"-1", 80, "-1", 2},      {"E281", 5, "E281", 4},  {"E281", 4, "E28", 3},
      {"E281", 1, "", 0},       {nullptr, 80, "", 0},    {"", 80, "", 0},
      {"E281", 0, nullptr, 0},  {"E281", -3, nullptr, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.fallback ? r.fallback : "(null)") + " in " + std::to_string(r.size));
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(KivoGetProfileString("Fontes", "Helvetica", r.fallback, buffer, r.size), r.result);
    if (r.expected) {
      EXPECT_STREQ(buffer, r.expected);
    } else {
      // With a size of zero or less there is no room even for the closing zero, so the first byte
      // must be untouched.
      EXPECT_EQ(buffer[0], '#');
    }
    // Some rows claim 80 bytes for a buffer of 16. That works only as long as the call writes the
    // text and its zero and does not pad up to the size.
    EXPECT_EQ(buffer[sizeof buffer - 1], '#') << "nothing written past the size";
  }
  EXPECT_EQ(KivoGetProfileString("Fontes", "Helvetica", "-1", nullptr, 80), 0);
}

TEST(ProfileStrings, WritesStoreNothing) {
  EXPECT_EQ(KivoWriteProfileString("Fontes", "Helvetica", "E281"), 0);
  char buffer[80];
  KivoGetProfileString("Fontes", "Helvetica", "-1", buffer, sizeof buffer);
  // The default differs from the value just written, so a stored "E281" would be seen here.
  EXPECT_STREQ(buffer, "-1") << "a later read still answers the default";
}

}  // namespace
