// Outline paths of refused shapes, the float path filler of raster polygons, polygons as float paths and the clip hook of DrawPicture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/graphics/support/test_port.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/pictures/pictures.h"

namespace {

// Checks the float paths that stand for shapes and polygons, the filler that turns such a path
// into pixels, and the hook that narrows a port's clip during picture playback. Paths are runs of
// 24-byte segments, six floats each, held in a caller's array for the shape builders and in a
// handle for the filler and the polygon converter. The tests compare coordinates where a path is
// built and pixels where it is filled. A test outside the fixture covers two byte routines that
// need no port.
class ShapePaths : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraphicsForTest();
    KivoInstallPictureHooks();
  }
  void TearDown() override { KivoResetGraphicsHooks(); }
};

// One point of a path: incoming handle, anchor, outgoing handle.
struct P {
  // Six floats in the same order as a segment's p array, x before y in each pair. A handle equal
  // to its anchor means a straight line on that side.
  float in[2], at[2], out[2];
};

struct BuilderCase {
  const char* name;
  int kind;  // 0 rect, 1 round rect, 3 oval
  // Left, top, right, bottom, unlike Rect, which starts with top: {2, 4, 12, 10} has its first
  // corner at x 2, y 4.
  KivoFRect rect;
  float ovalWidth, ovalHeight;
  std::vector<P> points;
};

// The last point repeats the first anchor, which closes the outline. In the first round rect the
// radii are 6 / 2 = 3 and 4 / 2 = 2, so the handles reach 3 * 0.62 = 1.86 and 2 * 0.62 = 1.24 from
// the anchors towards the corner. In the tall-oval case the height 30 is cut to 10, giving radius
// 5 and handle 3.1; the straight sides shrink to nothing and their two anchors coincide at y 5.
TEST_F(ShapePaths, BuildersGiveClosedOutlinesWithHandlesIntoTheirCurves) {
  const std::vector<BuilderCase> cases = {
      {"rect: corners clockwise from the top-left",
       0,
       {2, 4, 12, 10},
       0,
       0,
       {{{2, 4}, {2, 4}, {2, 4}},
        {{12, 4}, {12, 4}, {12, 4}},
        {{12, 10}, {12, 10}, {12, 10}},
        {{2, 10}, {2, 10}, {2, 10}},
        {{2, 4}, {2, 4}, {2, 4}}}},
      {"round rect: radii half the oval size, handles 0.62 x the radius",
       1,
       {0, 0, 20, 16},
       6,
       4,
       {{{3, 0}, {3, 0}, {3, 0}},
        {{17, 0}, {17, 0}, {17 + 1.86f, 0}},
        {{20, 2 - 1.24f}, {20, 2}, {20, 2}},
        {{20, 14}, {20, 14}, {20, 14 + 1.24f}},
        {{17 + 1.86f, 16}, {17, 16}, {17, 16}},
        {{3, 16}, {3, 16}, {3 - 1.86f, 16}},
        {{0, 14 + 1.24f}, {0, 14}, {0, 14}},
        {{0, 2}, {0, 2}, {0, 2 - 1.24f}},
        {{3 - 1.86f, 0}, {3, 0}, {3, 0}}}},
      {"round rect: an oval taller than the rect is limited to half its height",
       1,
       {0, 0, 20, 10},
       8,
       30,
       {{{4, 0}, {4, 0}, {4, 0}},
        {{16, 0}, {16, 0}, {16 + 2.48f, 0}},
        {{20, 5 - 3.1f}, {20, 5}, {20, 5}},
        {{20, 5}, {20, 5}, {20, 5 + 3.1f}},
        {{16 + 2.48f, 10}, {16, 10}, {16, 10}},
        {{4, 10}, {4, 10}, {4 - 2.48f, 10}},
        {{0, 5 + 3.1f}, {0, 5}, {0, 5}},
        {{0, 5}, {0, 5}, {0, 5 - 3.1f}},
        {{4 - 2.48f, 0}, {4, 0}, {4, 0}}}},
      {"oval: handles 0.31 x the width and the height",
       3,
       {0, 0, 20, 10},
       0,
       0,
       {{{10, 0}, {10, 0}, {16.2f, 0}},
        {{20, 5 - 3.1f}, {20, 5}, {20, 5 + 3.1f}},
        {{16.2f, 10}, {10, 10}, {3.8f, 10}},
        {{0, 5 + 3.1f}, {0, 5}, {0, 5 - 3.1f}},
        {{3.8f, 0}, {10, 0}, {10, 0}}}},
  };
  for (const BuilderCase& c : cases) {
    KivoPathSegment points[kRoundRectPathPoints];
    KivoPathShape path{};
    // A value the builder has to overwrite; starting from 0, the check for width 0 further down
    // would prove nothing.
    path.width = 7.0f;
    if (c.kind == 0) KivoRectPath(&c.rect, &path, points);
    else if (c.kind == 1) KivoRoundRectPath(&c.rect, c.ovalWidth, c.ovalHeight, &path, points);
    else KivoOvalPath(&c.rect, &path, points);
    // Stops the test on a mismatch, because the loop below indexes the points by the expected
    // count.
    ASSERT_EQ(path.count, static_cast<int32_t>(c.points.size())) << c.name;
    // The path refers to the caller's array and holds no copy, so the array must live as long as
    // the path is used.
    EXPECT_EQ(path.segments, points) << c.name;
    EXPECT_EQ(path.verb, -1) << c.name;
    EXPECT_EQ(path.join, kJoinMiter) << c.name;
    EXPECT_FLOAT_EQ(path.mitre, 1.5f) << c.name;
    EXPECT_FLOAT_EQ(path.width, 0.0f) << c.name;
    for (size_t i = 0; i < c.points.size(); ++i) {
      const float want[6] = {c.points[i].in[0], c.points[i].in[1], c.points[i].at[0],
                             c.points[i].at[1], c.points[i].out[0], c.points[i].out[1]};
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(points[i].p[k], want[k], 1e-4) << c.name << ", point " << i << "." << k;
    }
  }
}

// '#' for dark pixels, '.' for white ones, '?' for anything between.
std::string Shade(const TestPort& port, int16_t w, int16_t h) {
  std::string s;
  for (int y = 0; y < h; ++y) {
    if (y) s += '\n';
    for (int x = 0; x < w; ++x) {
      const uint32_t red = (port.Pixel(x, y) >> 16) & 0xFF;
      // Only the red channel is read, which is enough for black, white and grey. Values from 0x20
      // to 0xE0 give '?', so a half-covered pixel makes an image comparison fail and is not
      // rounded to either side.
      s += red < 0x20 ? '#' : red > 0xE0 ? '.' : '?';
    }
  }
  return s;
}

// Builds a path of straight lines by writing each corner as incoming handle, anchor and outgoing
// handle alike. It adds no closing point, and the caller disposes of the handle.
Handle PathOf(const std::vector<std::pair<float, float>>& corners) {
  Handle h = NewHandle(static_cast<int32_t>(corners.size()) * 24, FourCC("test"));
  for (size_t i = 0; i < corners.size(); ++i) {
    const auto [x, y] = corners[i];
    const KivoPathSegment s{{x, y, x, y, x, y}};
    std::memcpy(*h + 24 * i, &s, 24);
  }
  return h;
}

struct FillCase {
  const char* name;
  std::vector<std::pair<float, float>> corners;
  int32_t count;  // -1: all of them
  std::string image;
};

// The winding of a point adds up the turns around it. At (5, 5) the rings give 1 + 1 = 2, which is
// filled, and the hole gives 1 - 1 = 0, which is not. Corners lie on whole coordinates, so the
// square from 1 to 9 covers pixels 1 to 8 exactly. Limiting the second path to 5 points leaves
// only its outer square, hence the full image.
TEST_F(ShapePaths, FillFPathFillsByNonZeroWindingUpToItsCount) {
  // Two squares traced the same way round as one path: the inner one is
  // wound twice, and stays filled.
  const std::vector<std::pair<float, float>> rings = {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1},
                                                      {3, 3}, {7, 3}, {7, 7}, {3, 7}, {3, 3}};
  // Two squares traced opposite ways round: the inner one is a hole.
  const std::vector<std::pair<float, float>> hole = {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1},
                                                     {3, 3}, {3, 7}, {7, 7}, {7, 3}, {3, 3}};
  const std::vector<std::pair<float, float>> corner = {{1, 1}, {9, 1}, {9, 9}};
  const std::string full =
      "..........\n"
      ".########.\n"
      ".########.\n"
      ".########.\n"
      ".########.\n"
      ".########.\n"
      ".########.\n"
      ".########.\n"
      ".########.\n"
      "..........";
  const std::vector<FillCase> cases = {
      {"a square wound twice stays filled", rings, -1, full},
      {"a square wound the other way is a hole", hole, -1,
       "..........\n"
       ".########.\n"
       ".########.\n"
       ".##....##.\n"
       ".##....##.\n"
       ".##....##.\n"
       ".##....##.\n"
       ".########.\n"
       ".########.\n"
       ".........."},
      {"the count limits the points used", hole, 5, full},
      {"one point draws nothing", corner, 1,
       "..........\n"
       "..........\n"
       "..........\n"
       "..........\n"
       "..........\n"
       "..........\n"
       "..........\n"
       "..........\n"
       "..........\n"
       ".........."},
  };
  for (const FillCase& c : cases) {
    // A new port for each case, so that no earlier fill remains underneath.
    TestPort port(10, 10);
    Handle path = PathOf(c.corners);
    const int32_t count = c.count < 0 ? static_cast<int32_t>(c.corners.size()) : c.count;
    KivoFillFPath(path, count, true, false, false, 0.0f, 1.414f);
    EXPECT_EQ(Shade(port, 10, 10), c.image) << c.name;
    DisposeHandle(path);
  }
}

TEST_F(ShapePaths, PolygonsBecomeClosedPathsOfTheirPoints) {
  EXPECT_EQ(KivoPolyToFPath(nullptr), nullptr);
  // The order changes on the way: a Point holds v then h, a path x then y, so {2, 5} becomes (5,
  // 2). Negative coordinates keep their sign.
  const Point pts[3] = {{2, 5}, {30, 7}, {-4, 9}};  // v, h
  Handle poly = KivoNewPoly(pts, 3);
  Handle path = KivoPolyToFPath(poly);
  ASSERT_NE(path, nullptr);
  // One segment for each point given, with no extra one to close the outline.
  ASSERT_EQ(GetHandleSize(path), 3 * 24);
  const float want[3][2] = {{5, 2}, {7, 30}, {9, -4}};
  for (int i = 0; i < 3; ++i) {
    KivoPathSegment s;
    std::memcpy(&s, *path + 24 * i, 24);
    // Steps through the three pairs of a segment; all equal the vertex, which keeps the edges
    // straight.
    for (int k = 0; k < 6; k += 2) {
      EXPECT_FLOAT_EQ(s.p[k], want[i][0]) << i;
      EXPECT_FLOAT_EQ(s.p[k + 1], want[i][1]) << i;
    }
  }
  DisposeHandle(path);
  KillPoly(poly);

  // A polygon with no points (its 10-byte header only) gives an empty path,
  // not a null one; the float-path name converts the same way.
  Handle empty = KivoNewPoly(pts, 0);
  Handle none = KivoPolyToFloatPath(empty);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(GetHandleSize(none), 0);
  DisposeHandle(none);
  KillPoly(empty);
}

TEST(ByteHelpers, SwapsAndClears) {
  uint8_t bytes[5] = {1, 2, 3, 4, 5};
  KivoSwapWords(bytes, 5);  // the odd last byte stays
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 5), (std::vector<uint8_t>{2, 1, 4, 3, 5}));
  // A negative length and a null pointer must both leave memory alone; the first byte is checked
  // before the real clear.
  KivoBzero(bytes, -1);
  KivoBzero(nullptr, 4);
  EXPECT_EQ(bytes[0], 2);
  // Clears indexes 1 to 3, so the bytes on either side show an overrun in either direction.
  KivoBzero(bytes + 1, 3);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 5), (std::vector<uint8_t>{2, 0, 0, 0, 5}));
}

TEST_F(ShapePaths, ClipHookClipsWithinTheTargetPortsClip) {
  TestPort target(40, 40);
  const Rect targetClip{0, 0, 20, 20};
  // ClipRect acts on the current port, so it must come before the playback port is created and
  // takes over as the one drawn to.
  ClipRect(&targetClip);
  KivoPort* real = target.port();
  // The playback port: a second port whose clip the hook sets.
  TestPort playback(40, 40);
  // Without rects or region: a probe answered only while a text vector
  // picture is recorded.
  EXPECT_FALSE(KivoPictureClipHook(real, nullptr, nullptr, 0.0f));
  const Rect frame{0, 0, 40, 40};
  playback.port()->quickDrawMode = 0;
  PicHandle pic = OpenPicture(&frame);
  EXPECT_TRUE(KivoPictureClipHook(real, nullptr, nullptr, 0.0f));
  // A null port is refused even while the recording that made the previous call succeed is still
  // open.
  EXPECT_FALSE(KivoPictureClipHook(nullptr, nullptr, nullptr, 0.0f));
  ClosePicture();
  KillPicture(pic);
  playback.port()->quickDrawMode = 1;
  // The bounds rect first, then the rects whose union becomes the clip.
  const KivoFRect rects[3] = {{5, 10, 30, 35}, {5, 10, 30, 15}, {5, 10, 10, 35}};
  Handle h = NewHandle(sizeof rects, FourCC("test"));
  std::memcpy(*h, rects, sizeof rects);
  // False is the expected answer here although the clip is set, so the result does not tell
  // whether clipping took place. The effect is read from the playback port.
  EXPECT_FALSE(KivoPictureClipHook(real, h, nullptr, 0.0f));
  Rect bounds;
  GetRegionBounds(playback.port()->clipRgn, &bounds);
  EXPECT_EQ(bounds.left, 5);
  EXPECT_EQ(bounds.top, 10);
  EXPECT_EQ(bounds.right, 20) << "within the target's clip";
  EXPECT_EQ(bounds.bottom, 20);
  EXPECT_TRUE(PtInRgn(Point{12, 7}, playback.port()->clipRgn));
  // (17, 17) lies within the first rect and the target's clip but in neither strip, which proves
  // that the first rect is not part of the union. The point {12, 7}, v first, lies in both strips.
  EXPECT_FALSE(PtInRgn(Point{17, 17}, playback.port()->clipRgn)) << "outside both rects";
  DisposeHandle(h);
}

}  // namespace
