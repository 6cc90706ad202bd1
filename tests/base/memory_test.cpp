// Memory manager: pointers, handles, the allocator modes and the error word.
#include "toolkit/base/memory.h"

#include <gtest/gtest.h>

TEST(Memory, HandleOfSizeZeroHasNoData) {
  Handle h = NewHandle(0, FourCC("test"));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(*h, nullptr);
  EXPECT_EQ(GetHandleSize(h), 0);
  SetHandleSize(h, 10);
  EXPECT_NE(*h, nullptr);
  EXPECT_EQ(GetHandleSize(h), 10);
  DisposeHandle(h);
}
