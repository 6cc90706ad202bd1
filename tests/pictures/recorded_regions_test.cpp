// Regions recorded from drawing with OpenRgn and CloseRgn, painted and compared with the same shapes painted directly.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/graphics/support/test_port.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/pictures/pictures.h"

namespace {

// Records shapes as regions between OpenRgn and CloseRgn, paints the result and compares it pixel
// by pixel with the same shape painted straight away. A table supplies each shape as a pair of
// drawing functions, with its rect and how closely the two pictures must agree. One helper runs
// the recording half, another the direct half, each on a fresh 20 by 20 port, and both return text
// images that the test walks once for all its checks. The last test does without regions and
// compares a framed, a painted and an inverted oval.
class RecordedRegions : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraphicsForTest();
    KivoInstallPictureHooks();
  }
  void TearDown() override { KivoResetGraphicsHooks(); }
};

constexpr int16_t kSize = 20;

// Pixels set, as rows of '#' and '.'.
struct Image {
  std::string rows;
  // Each row is followed by a line break, so the stride is kSize + 1: pixel (3, 2) is at 2 * 21 +
  // 3 = 45. Nothing checks the range here; callers must keep x and y within 0 to 19.
  bool At(int x, int y) const { return rows[static_cast<size_t>(y * (kSize + 1) + x)] == '#'; }
};

Image Draw(const std::function<void()>& draw) {
  TestPort port(kSize, kSize);
  draw();
  return {port.Ascii()};
}

// The region must exist before CloseRgn, which stores the recorded outline in it. Painting waits
// until the recording is closed, since drawing calls made while it is open go into the outline and
// not to the pixels.
Image RecordedAndPainted(const std::function<void()>& draw, const std::string& png) {
  TestPort port(kSize, kSize);
  RgnHandle r = NewRgn();
  OpenRgn();
  draw();
  CloseRgn(r);
  // Checks the record against its handle's real size before painting, so a malformed region is
  // reported as such and not just as wrong pixels.
  EXPECT_TRUE(KivoRgnRecordIsValid(reinterpret_cast<int16_t*>(*r), GetHandleSize(reinterpret_cast<Handle>(r))));
  PaintRgn(r);
  DisposeRgn(r);
  port.WritePng(png);
  return {port.Ascii()};
}

// A pixel that has a 4-neighbour of the other state.
bool OnEdge(const Image& im, int x, int y) {
  const bool v = im.At(x, y);
  const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const auto& k : d) {
    const int nx = x + k[0], ny = y + k[1];
    // Neighbours beyond the image count as unset, and the range tests come before At so that it is
    // not read out of range. A set pixel in column 0 is therefore an edge pixel.
    const bool n = nx >= 0 && ny >= 0 && nx < kSize && ny < kSize && im.At(nx, ny);
    if (n != v) return true;
  }
  return false;
}

enum class Match {
  kExact,       // the same pixels as the direct drawing
  kAtTheEdges,  // differs from it only at its edge pixels (another curve or anti-aliased edges)
};

struct Row {
  const char* name;
  std::function<void()> record;  // drawn between OpenRgn and CloseRgn
  std::function<void()> direct;  // the same shape painted
  Rect bounds;                   // the shape's rect: the region stays inside it
  Match match;
  bool symmetric;  // mirror-symmetric within bounds, left to right and top to bottom
};

const Rect kRect{2, 2, 8, 6};  // top, left, bottom, right: columns 2..5, rows 2..7
const Rect kOval{2, 3, 15, 16};
const Rect kEvenOval{3, 2, 13, 18};
const Rect kRound{2, 2, 17, 18};

// Points are given as v, h, and the outline is closed only if the list repeats its first point.
// The caller owns the handle and ends it with KillPoly.
Handle Poly(std::vector<Point> pts) { return KivoNewPoly(pts.data(), static_cast<int16_t>(pts.size())); }

std::vector<Row> Rows() {
  return {
      {"FrameRect records the rect's own columns, none past its right", [] { FrameRect(&kRect); },
       [] { PaintRect(&kRect); }, kRect, Match::kExact, true},
      {"a thick pen does not widen the recorded rect",
       [] {
         // Pen size belongs to the port, and each drawing gets its own, so the thick pen does not
         // carry over to the next row of the table.
         PenSize(3, 2);
         FrameRect(&kRect);
       },
       [] { PaintRect(&kRect); }, kRect, Match::kExact, true},
      {"lines around a rect record the rect",
       [] {
         // MoveTo and LineTo take h before v, the reverse of Rect's top, left order. The outline
         // runs along coordinates, not pixels: lines at h 3 and 12 enclose columns 3 to 11, while
         // a visible pen would also mark column 12.
         MoveTo(3, 4);
         LineTo(12, 4);
         LineTo(12, 9);
         LineTo(3, 9);
         LineTo(3, 4);
       },
       [] {
         const Rect r{4, 3, 9, 12};
         PaintRect(&r);
       },
       Rect{4, 3, 9, 12}, Match::kExact, true},
      {"FramePoly of an L records the painted L",
       [] {
         // In v, h order this is an upper bar over rows 2 to 7 and columns 2 to 11, with a stem
         // below it over rows 8 to 15 and columns 2 to 6. The inner corner at (8, 7) shows that
         // the region is not just its bounding rect.
         Handle p = Poly({{2, 2}, {2, 12}, {8, 12}, {8, 7}, {16, 7}, {16, 2}, {2, 2}});
         FramePoly(p);
         KillPoly(p);
       },
       [] {
         Handle p = Poly({{2, 2}, {2, 12}, {8, 12}, {8, 7}, {16, 7}, {16, 2}, {2, 2}});
         PaintPoly(p);
         KillPoly(p);
       },
       Rect{2, 2, 16, 12}, Match::kExact, false},
      {"FramePoly of a triangle records the painted triangle",
       [] {
         Handle p = Poly({{2, 3}, {12, 15}, {17, 4}, {2, 3}});
         FramePoly(p);
         KillPoly(p);
       },
       [] {
         Handle p = Poly({{2, 3}, {12, 15}, {17, 4}, {2, 3}});
         PaintPoly(p);
         KillPoly(p);
       },
       Rect{2, 3, 17, 15}, Match::kAtTheEdges, false},
      {"FrameOval of an odd-sized rect: a closed, balanced oval", [] { FrameOval(&kOval); },
       [] { PaintOval(&kOval); }, kOval, Match::kAtTheEdges, true},
      {"FrameOval of an even-sized rect", [] { FrameOval(&kEvenOval); }, [] { PaintOval(&kEvenOval); },
       kEvenOval, Match::kAtTheEdges, true},
      {"FrameRoundRect: corners alike on both sides", [] { FrameRoundRect(&kRound, 8, 8); },
       [] { PaintRoundRect(&kRound, 8, 8); }, kRound, Match::kExact, true},
      {"FrameRoundRect with odd oval sizes closes its corners", [] { FrameRoundRect(&kRound, 7, 9); },
       [] { PaintRoundRect(&kRound, 7, 9); }, kRound, Match::kExact, true},
  };
}

TEST_F(RecordedRegions, Regressions) {
  int n = 0;
  for (const auto& row : Rows()) {
    SCOPED_TRACE(row.name);
    // The counter keeps the picture names apart, so one row's picture does not overwrite
    // another's.
    const Image got = RecordedAndPainted(row.record, "recorded-region-" + std::to_string(n++));
    const Image want = Draw(row.direct);
    if (row.match == Match::kExact) {
      EXPECT_EQ(got.rows, want.rows);
    }
    const Rect& b = row.bounds;
    // Gathered over the whole image and tested after the loops: staying inside the rect would also
    // hold for a region that is too small or empty.
    bool touches[4] = {};  // left, right, top, bottom
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        if (got.At(x, y)) {
          EXPECT_TRUE(x >= b.left && x < b.right && y >= b.top && y < b.bottom) << "outside the rect at " << x << "," << y;
          touches[0] |= x == b.left;
          touches[1] |= x == b.right - 1;
          touches[2] |= y == b.top;
          touches[3] |= y == b.bottom - 1;
        }
        // The edge is judged on the direct drawing. A recorded region with a hole in its middle
        // fails here, while a curve that is one pixel off passes.
        if (row.match == Match::kAtTheEdges && got.At(x, y) != want.At(x, y)) {
          EXPECT_TRUE(OnEdge(want, x, y)) << "differs inside the shape at " << x << "," << y << "\n"
                                          << got.rows << "\n\n" << want.rows;
        }
        if (row.symmetric && x >= b.left && x < b.right && y >= b.top && y < b.bottom) {
          // The mirror of column x is left + right - 1 - x, because right is exclusive. For kRect,
          // 2 + 6 - 1 - 2 = 5 pairs column 2 with column 5. The range test above keeps the
          // mirrored pixel within the rect too.
          EXPECT_EQ(got.At(x, y), got.At(b.left + b.right - 1 - x, y)) << "left-right at " << x << "," << y;
          EXPECT_EQ(got.At(x, y), got.At(x, b.top + b.bottom - 1 - y)) << "top-bottom at " << x << "," << y;
        }
      }
    // A triangle's corners are points; every other shape fills its rect out to each side.
    if (row.symmetric || row.match == Match::kExact) {
      EXPECT_TRUE(touches[0] && touches[1] && touches[2] && touches[3]) << "reaches every side of its rect\n" << got.rows;
    }
  }
}

TEST_F(RecordedRegions, FramedOvalLiesInsideThePaintedOneOnTheRightAndBottom) {
  // The frame is traced on the rect less the pen size; the oval region and the
  // painted oval fill the whole rect.
  const Image framed = Draw([] { FrameOval(&kOval); });
  const Image painted = Draw([] { PaintOval(&kOval); });
  const Image inverted = Draw([] { InvertOval(&kOval); });
  int framedRight = 0, paintedRight = 0, invertedRight = 0, framedBottom = 0, paintedBottom = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // The comma joins both updates under the one condition, so only set pixels move the maxima.
      if (framed.At(x, y)) framedRight = std::max(framedRight, x), framedBottom = std::max(framedBottom, y);
      if (painted.At(x, y)) paintedRight = std::max(paintedRight, x), paintedBottom = std::max(paintedBottom, y);
      if (inverted.At(x, y)) invertedRight = std::max(invertedRight, x);
    }
  EXPECT_EQ(paintedRight, kOval.right - 1);
  EXPECT_EQ(paintedBottom, kOval.bottom - 1);
  EXPECT_EQ(invertedRight, kOval.right - 1);
  // kOval ends at right 16 and bottom 15, so the painted oval reaches column 15 and row 14, and
  // the framed one stops at column 14 and row 13.
  EXPECT_EQ(framedRight, kOval.right - 2);
  EXPECT_EQ(framedBottom, kOval.bottom - 2);
  EXPECT_TRUE(framed.At(kOval.left, (kOval.top + kOval.bottom) / 2)) << "the left side is not moved";
}

}  // namespace
