// Measures turned into 16-bit page coordinates: held to the range, truncated toward zero, NaN as 0.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "recognition/interline_rect.h"

namespace {

// A window or tolerance reaching past a page 32767 pixels on a side stops at
// its edge: a plain cast of such a measure is undefined, and in practice
// wraps (32768 to -32768), which only a fuzz replay of a huge page showed.
TEST(InterlineRect, MeasuresAreHeldToSixteenBits) {
  struct Case {
    double value;
    int16_t held;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      // Past the top, and the top.
      {32768.0, 32767}, {65535.0, 32767}, {1e30, 32767}, {inf, 32767},
      {32767.0, 32767}, {32767.9, 32767}, {32766.9, 32766},
      // Past the bottom, and the bottom.
      {-32769.0, -32768}, {-65536.0, -32768}, {-1e30, -32768}, {-inf, -32768},
      {-32768.0, -32768}, {-32768.9, -32768}, {-32767.5, -32767},
      // Within: truncated toward zero.
      {12.9, 12}, {-12.9, -12}, {-0.5, 0}, {0.0, 0},
      // Not a number.
      {std::nan(""), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Tronque16(c.value), c.held);
  }
  const Rect r = RectLTRB(-40000.5f, 10.7f, 40000.0f, std::nanf(""));
  EXPECT_EQ(r.left, -32768);
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.right, 32767);
  EXPECT_EQ(r.bottom, 0);
}

}  // namespace
