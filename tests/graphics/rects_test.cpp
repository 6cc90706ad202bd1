// Rectangle and point arithmetic.
#include <gtest/gtest.h>

#include "tests/graphics/support/test_port.h"
#include "toolkit/graphics/quickdraw.h"

namespace {

// Checks rectangle and point arithmetic, with this helper comparing all four sides so that
// expected values can be written as literals. Rect literals run top, left, bottom, right and Point
// literals v, h, whereas SetRect takes left, top, right, bottom. Just the test of local and global
// points needs a port and the graphics set up.
bool Same(const Rect& a, const Rect& b) { return EqualRect(&a, &b); }

TEST(Rects, OffsetKeepsSentinelSides) {
  struct Case {
    const char* name;
    Rect r;
    int16_t dh, dv;
    Rect expected;
  } cases[] = {
      {"wide open never moves", {-32767, -32767, 32767, 32767}, 100, -50, {-32767, -32767, 32767, 32767}},
      {"sentinel sides stay, others move", {10, -32000, 20, 32000}, 5, 5, {15, -32000, 25, 32000}},
      {"zero offset leaves a malformed rect", {30, 20, 10, 5}, 0, 0, {30, 20, 10, 5}},
      {"plain move", {1, 2, 3, 4}, 10, 20, {21, 12, 23, 14}},
  };
  for (const Case& c : cases) {
    Rect r = c.r;
    OffsetRect(&r, c.dh, c.dv);
    EXPECT_TRUE(Same(r, c.expected)) << c.name;
  }
}

TEST(Rects, SectUnionEmptyAndPoints) {
  // The destination starts as 1s, so the zeros expected after the failed section prove that it was
  // written.
  Rect a{0, 0, 10, 10}, b{0, 10, 10, 20}, d{1, 1, 1, 1};
  EXPECT_FALSE(SectRect(&a, &b, &d)) << "touching rects do not overlap";
  EXPECT_TRUE(Same(d, Rect{0, 0, 0, 0}));
  Rect c{5, 5, 15, 15};
  EXPECT_TRUE(SectRect(&a, &c, &d));
  EXPECT_TRUE(Same(d, Rect{5, 5, 10, 10}));
  EXPECT_TRUE(SectRect(&a, &c, nullptr));

  Rect empty1{10, 10, 10, 20}, empty2{5, 5, 5, 5}, u;
  EXPECT_TRUE(EmptyRect(&empty1));
  UnionRect(&empty1, &empty2, &u);
  EXPECT_TRUE(Same(u, empty2)) << "an empty first rect gives the second, even when empty";
  UnionRect(&a, &c, &u);
  EXPECT_TRUE(Same(u, Rect{0, 0, 15, 15}));

  Rect inset{0, 0, 4, 4};
  InsetRect(&inset, 3, 3);
  EXPECT_TRUE(Same(inset, Rect{3, 3, 1, 1})) << "insetting past empty is not normalised";

  Rect p;
  // One is added to the larger coordinates so that both points lie inside; (9, 8) and (2, 1) give
  // a bottom of 10 and a right of 9.
  Pt2Rect(Point{7, 3}, Point{7, 3}, &p);
  EXPECT_TRUE(Same(p, Rect{7, 3, 8, 4}));
  Pt2Rect(Point{9, 8}, Point{2, 1}, &p);
  EXPECT_TRUE(Same(p, Rect{2, 1, 10, 9}));

  EXPECT_TRUE(PtInRect(Point{0, 0}, &a));
  EXPECT_FALSE(PtInRect(Point{10, 5}, &a)) << "bottom edge is outside";
  EXPECT_FALSE(PtInRect(Point{5, 10}, &a)) << "right edge is outside";

  // The horizontal part goes in the high word. A negative vertical part must not spill its sign
  // bits into it.
  const int32_t packed = KivoPackPoint(Point{-2, 300});
  EXPECT_EQ(HiWord(packed), 300);
  EXPECT_EQ(LoWord(packed), -2);
  Rect s;
  SetRect(&s, 1, 2, 3, 4);
  EXPECT_TRUE(Same(s, Rect{2, 1, 4, 3}));
}

TEST(Rects, LocalAndGlobalPoints) {
  InitGraphicsForTest();
  TestPort tp(10, 10);
  SetOrigin(5, 7);
  MovePortTo(100, 200);
  Point pt{10, 10};
  LocalToGlobal(&pt);
  // Global is local plus port position minus origin, so h becomes 105 and v 203.
  EXPECT_EQ(pt.h, 10 + 100 - 5);
  EXPECT_EQ(pt.v, 10 + 200 - 7);
  GlobalToLocal(&pt);
  EXPECT_EQ(pt.h, 10);
  EXPECT_EQ(pt.v, 10);
}

}  // namespace
