// Outlines turned into regions: the staircase of one segment, and closed outlines against a pixel-centre model.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/graphics/support/test_port.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"

namespace {

// Checks how outlines become regions, first one segment at a time, then as closed shapes. The
// closed ones go through gOutline: a test fills it, RecordAndPaint opens and closes a region,
// OutlinePlayer feeds the points in through the playPicture hook, and the painted pixels come back
// as text to compare with an even-odd model or with their own mirror image. The hook has to be set
// before RecordAndPaint runs; TearDown puts the default table back.
class RegionOutlines : public ::testing::Test {
 protected:
  void SetUp() override { InitGraphicsForTest(); }
  void TearDown() override { KivoResetGraphicsHooks(); }
};

struct Step {
  int16_t left, row, right;
  bool operator==(const Step&) const = default;
};

// The tracer reports through a plain function pointer, so the lambda captures nothing and the
// vector travels as the context argument.
std::vector<Step> StepsOf(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  std::vector<Step> steps;
  KivoTraceRgnSegment(
      x1, y1, x2, y2,
      [](void* c, int16_t l, int16_t r, int16_t rt) { static_cast<std::vector<Step>*>(c)->push_back({l, r, rt}); },
      &steps);
  return steps;
}

TEST_F(RegionOutlines, SegmentStaircases) {
  struct Case {
    const char* name;
    int16_t x1, y1, x2, y2;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"horizontal: its columns, half-open", 2, 3, 6, 3, {{2, 3, 6}}},
      {"horizontal leftwards: the same columns", 6, 3, 2, 3, {{2, 3, 6}}},
      {"vertical: no step", 4, 1, 4, 9, {}},
      {"steep: one column per crossing", 0, 0, 2, 4, {{0, 1, 1}, {1, 3, 2}}},
      {"shallow: the columns passed on each row", 0, 0, 5, 2, {{0, 0, 1}, {1, 1, 4}, {4, 2, 5}}},
      {"diagonal going down keeps the centre it passes through on its left", 0, 0, 2, 2, {{0, 0, 1}, {1, 1, 2}}},
      {"diagonal going up keeps it on its right", 2, 2, 0, 0, {{0, 1, 1}, {1, 2, 2}}},
      {"leftwards going down", 4, 0, 0, 2, {{3, 0, 4}, {1, 1, 3}, {0, 2, 1}}},
      {"negative coordinates", -4, -2, 0, 0, {{-4, -2, -3}, {-3, -1, -1}, {-1, 0, 0}}},
  };
  for (const auto& c : cases) {
    const auto steps = StepsOf(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(steps, c.steps) << c.name;
    int32_t total = 0;
    for (const auto& s : steps) total += s.right - s.left;
    EXPECT_EQ(total, std::abs(c.x2 - c.x1)) << c.name << ": the steps cover the width once";
  }
}

// Picture player stand-in: hands the test's outline to the segment collector.
std::vector<std::pair<int16_t, int16_t>> gOutline;
void OutlinePlayer(Handle, const Rect*, const KivoRgnPlayCallbacks* cb) {
  // The modulo joins the last point to the first, so outlines don't repeat their start. An empty
  // outline sends no segments.
  for (size_t i = 0; i < gOutline.size(); ++i) {
    const auto& a = gOutline[i];
    const auto& b = gOutline[(i + 1) % gOutline.size()];
    cb->addSegment(cb->segments, a.first, a.second, b.first, b.second);
  }
}

std::string RecordAndPaint(int16_t w, int16_t h) {
  TestPort port(w, h);
  RgnHandle r = NewRgn();
  OpenRgn();
  CloseRgn(r);
  EXPECT_TRUE(KivoRgnRecordIsValid(reinterpret_cast<int16_t*>(*r), GetHandleSize(reinterpret_cast<Handle>(r))));
  PaintRgn(r);
  DisposeRgn(r);
  return port.Ascii();
}

// Even-odd rule at pixel centres (no centre ever lies on an axis-aligned edge).
std::string Model(const std::vector<std::pair<int16_t, int16_t>>& poly, int w, int h) {
  std::string s;
  for (int y = 0; y < h; ++y) {
    if (y) s += '\n';
    for (int x = 0; x < w; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      bool inside = false;
      for (size_t i = 0; i < poly.size(); ++i) {
        const auto& a = poly[i];
        const auto& b = poly[(i + 1) % poly.size()];
        // Centres sit at half-integers and corners at integers, so no corner is level with a
        // centre and counted twice. Horizontal edges fail this first test, which keeps the divisor
        // below from being zero.
        if ((a.second > py) != (b.second > py) &&
            px < a.first + (py - a.second) * (b.first - a.first) / double(b.second - a.second))
          inside = !inside;
      }
      s += inside ? '#' : '.';
    }
  }
  return s;
}

TEST_F(RegionOutlines, RectilinearOutlinesGiveExactlyThePixelsInside) {
  KivoGetGraphicsHooks().playPicture = OutlinePlayer;
  std::mt19937 rng(20240611);
  constexpr int16_t kW = 24, kH = 16;
  for (int round = 0; round < 60; ++round) {
    // A skyline: columns of random heights standing on the bottom, traced
    // either way round.
    std::uniform_int_distribution<int> height(0, kH - 2), width(1, 4);
    std::vector<std::pair<int16_t, int16_t>> poly;
    int16_t x = static_cast<int16_t>(width(rng) - 1);
    const int16_t base = kH - 1;
    poly.push_back({x, base});
    // x is at most 18 on entry and grows by at most 4, so the skyline ends by column 22, inside
    // the 24 wide port. Neighbouring tops of equal height give a zero-length segment.
    while (x < kW - 5) {
      const auto top = static_cast<int16_t>(height(rng));
      poly.push_back({x, top});
      x = static_cast<int16_t>(x + width(rng));
      poly.push_back({x, top});
    }
    poly.push_back({x, base});
    if (round & 1) std::reverse(poly.begin(), poly.end());
    gOutline = poly;
    EXPECT_EQ(RecordAndPaint(kW, kH), Model(poly, kW, kH)) << "round " << round;
  }
  gOutline.clear();
}

std::string Mirrored(const std::string& ascii, int w) {
  std::string out = ascii;
  // A row takes w characters plus its newline, so for w = 16 rows start at 0, 17, 34 and so on.
  for (size_t start = 0; start < out.size(); start += static_cast<size_t>(w) + 1)
    std::reverse(out.begin() + static_cast<long>(start), out.begin() + static_cast<long>(start) + w);
  return out;
}

TEST_F(RegionOutlines, SymmetricOutlinesGiveSymmetricRegions) {
  KivoGetGraphicsHooks().playPicture = OutlinePlayer;
  // Diamonds and hexagons about the line x = 8, drawn both ways round: the
  // pixels whose centres lie on a slanted edge fall on the same side left and
  // right.
  const std::vector<std::vector<std::pair<int16_t, int16_t>>> shapes = {
      {{8, 0}, {16, 8}, {8, 16}, {0, 8}},
      {{8, 1}, {13, 4}, {13, 11}, {8, 14}, {3, 11}, {3, 4}},
      {{8, 2}, {15, 5}, {8, 13}, {1, 5}},
  };
  for (size_t i = 0; i < shapes.size(); ++i)
    for (int way = 0; way < 2; ++way) {
      gOutline = shapes[i];
      if (way) std::reverse(gOutline.begin(), gOutline.end());
      const std::string got = RecordAndPaint(16, 16);
      // In the diamond, row 0 has its edges at x = 7.5 and 8.5, exactly on the centres of columns
      // 7 and 8, so both must be painted or neither.
      EXPECT_EQ(got, Mirrored(got, 16)) << "shape " << i << " way " << way << "\n" << got;
    }
  gOutline.clear();
}

}  // namespace
