// Region algebra: exact records of the documented cases and seeded random cases against a plain bitmap model.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "tests/graphics/support/test_port.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/regions.h"

namespace {

// The model: a bitmap over [kOrigin, kOrigin + kSize) on both axes.
constexpr int kOrigin = -8;
// Both axes cover -8 to 55, so negative coordinates are tried too. Pixels outside are lost to the
// model, and tests have to keep their shapes inside or leave the border out of the comparison.
constexpr int kSize = 64;

// Holds one byte per pixel, 0 or 1, so that whole bitmaps can be compared and combined with bit
// operators. The at methods do no range check; Fill clamps its rectangle to the box for that
// reason.
struct Model {
  std::vector<uint8_t> bits = std::vector<uint8_t>(kSize * kSize, 0);
  uint8_t& at(int x, int y) { return bits[(y - kOrigin) * kSize + (x - kOrigin)]; }
  uint8_t at(int x, int y) const { return bits[(y - kOrigin) * kSize + (x - kOrigin)]; }
  void Fill(const Rect& r, uint8_t v) {
    for (int y = std::max<int>(r.top, kOrigin); y < std::min<int>(r.bottom, kOrigin + kSize); ++y)
      for (int x = std::max<int>(r.left, kOrigin); x < std::min<int>(r.right, kOrigin + kSize); ++x) at(x, y) = v;
  }
  bool Empty() const {
    for (uint8_t b : bits)
      if (b) return false;
    return true;
  }
  // Starts inside out, so the first set pixel fixes every side. Bottom and right are one past the
  // last pixel. An empty bitmap returns the inverted start value, so callers have to test Empty
  // first.
  Rect Box() const {
    Rect box{32767, 32767, -32767, -32767};
    for (int y = kOrigin; y < kOrigin + kSize; ++y)
      for (int x = kOrigin; x < kOrigin + kSize; ++x)
        if (at(x, y)) {
          box.top = std::min<int16_t>(box.top, y);
          box.left = std::min<int16_t>(box.left, x);
          box.bottom = std::max<int16_t>(box.bottom, y + 1);
          box.right = std::max<int16_t>(box.right, x + 1);
        }
    return box;
  }
  // True when the bounding box has no gap, which is when a region's record should shrink to its
  // 10-byte form.
  bool IsRectangle() const {
    if (Empty()) return false;
    const Rect b = Box();
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x)
        if (!at(x, y)) return false;
    return true;
  }
};

// Reads a record into the model independently of the library: every pair of
// a line's points flips [a, b) on its row and all rows below.
Model Decode(RgnHandle rgn) {
  Model m;
  const auto* w = reinterpret_cast<const int16_t*>(*rgn);
  // A size of 10 bytes is the size word and the four sides, with no lines after them. An empty or
  // inverted box then means no pixels.
  if (w[0] == 10) {
    const Rect box{w[1], w[2], w[3], w[4]};
    if (!EmptyRect(&box)) m.Fill(box, 1);
    return m;
  }
  // Lines start at word 5, after the size and box. The L shape of the first test reads: row 0
  // turns on 0 to 20, row 5 turns off 10 to 20, row 10 turns off 0 to 10. An end mark where a row
  // number is due closes the record.
  for (int p = 5; w[p] != kRgnEnd;) {
    const int y = w[p++];
    while (w[p] != kRgnEnd) {
      const int a = w[p], b = w[p + 1];
      p += 2;
      // A line above the model's box still acts on the rows below it, so the row is raised to the
      // top edge and not skipped.
      for (int yy = std::max(y, kOrigin); yy < kOrigin + kSize; ++yy)
        for (int x = std::max(a, kOrigin); x < std::min(b, kOrigin + kSize); ++x) m.at(x, yy) ^= 1;
    }
    ++p;
  }
  return m;
}

// The first word gives the size in bytes, so half of it is the number of words. The copy stays
// usable after the region changes.
std::vector<int16_t> WordsOf(RgnHandle rgn) {
  const auto* w = reinterpret_cast<const int16_t*>(*rgn);
  return std::vector<int16_t>(w, w + w[0] / 2);
}

// The caller owns the new region and has to dispose of it.
RgnHandle RectRegion(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  RgnHandle r = NewRgn();
  SetRectRgn(r, left, top, right, bottom);
  return r;
}

class RegionAlgebra : public ::testing::Test {
 protected:
  void SetUp() override { InitGraphicsForTest(); }
};

// Compares whole records, so the encoding is checked and not just the shape. In the xor case, row
// 5 turns columns 5 to 10 off and 10 to 15 on, and the single pair 5, 15 does both.
TEST_F(RegionAlgebra, DocumentedRecords) {
  const int16_t E = kRgnEnd;
  struct Case {
    const char* name;
    Rect a, b;
    void (*op)(RgnHandle, RgnHandle, RgnHandle);
    std::vector<int16_t> expected;
  } cases[] = {
      {"union of rects sharing an edge is one rect", {0, 0, 10, 10}, {0, 10, 10, 20}, UnionRgn, {10, 0, 0, 10, 20}},
      {"section of touching rects is empty", {0, 0, 10, 10}, {0, 10, 10, 20}, SectRgn, {10, 0, 0, 0, 0}},
      {"difference of a rect with itself is empty", {0, 0, 10, 10}, {0, 0, 10, 10}, DiffRgn, {10, 0, 0, 0, 0}},
      {"L shape", {0, 0, 10, 10}, {0, 10, 5, 20}, UnionRgn,
       {36, 0, 0, 10, 20, 0, 0, 20, E, 5, 10, 20, E, 10, 0, 10, E, E}},
      {"xor of overlapping rects spans both boxes", {0, 0, 10, 10}, {5, 5, 15, 15}, XorRgn,
       {44, 0, 0, 15, 15, 0, 0, 10, E, 5, 5, 15, E, 10, 0, 10, E, 15, 5, 15, E, E}},
      {"hole in the middle", {0, 0, 9, 9}, {3, 3, 6, 6}, DiffRgn,
       {44, 0, 0, 9, 9, 0, 0, 9, E, 3, 3, 6, E, 6, 3, 6, E, 9, 0, 9, E, E}},
  };
  for (const Case& c : cases) {
    // Rect fields run top first, but RectRegion takes left first, hence the reordering by name.
    RgnHandle a = RectRegion(c.a.left, c.a.top, c.a.right, c.a.bottom);
    RgnHandle b = RectRegion(c.b.left, c.b.top, c.b.right, c.b.bottom);
    RgnHandle d = NewRgn();
    c.op(a, b, d);
    EXPECT_EQ(WordsOf(d), c.expected) << c.name;
    DisposeRgn(a);
    DisposeRgn(b);
    DisposeRgn(d);
  }
}

TEST_F(RegionAlgebra, EdgeCasesOfOperands) {
  // A right edge of 32767 takes part as 32766.
  RgnHandle wide = RectRegion(0, 0, 32767, 10);
  RgnHandle small = RectRegion(0, 20, 5, 30);
  RgnHandle d = NewRgn();
  UnionRgn(wide, small, d);
  Rect box;
  GetRegionBounds(d, &box);
  EXPECT_EQ(box.right, 32766);
  // The destination may be an operand; a null operand of SectRgn gives empty.
  UnionRgn(wide, small, wide);
  // Here d still holds the same union written to a separate region, so equal words show that
  // overwriting an operand does not change the result.
  EXPECT_EQ(WordsOf(wide), WordsOf(d));
  SectRgn(wide, nullptr, d);
  EXPECT_TRUE(EmptyRgn(d));
  EXPECT_EQ((*d)->rgnSize, 10);
  // An inverted rect is stored as given and counts as empty.
  SetRectRgn(d, 10, 10, 5, 20);
  EXPECT_TRUE(EmptyRgn(d));
  EXPECT_EQ((*d)->rgnBBox.left, 10);
  EXPECT_EQ((*d)->rgnBBox.right, 5);
  UnionRgn(d, small, d);
  EXPECT_EQ(WordsOf(d), WordsOf(small));
  DisposeRgn(wide);
  DisposeRgn(small);
  DisposeRgn(d);
}

// The input records carry a zero box, which KivoFinishRgn works out from the lines. Equal points
// on two lines make a rectangle, from row 2 to 6 and column 1 to 8 in the first case. A lone line
// is never closed and gives an empty region, although its record has 28 bytes as well.
TEST_F(RegionAlgebra, FinisherTellsRectanglesFromOther28ByteRecords) {
  const int16_t E = kRgnEnd;
  struct Case {
    const char* name;
    std::vector<int16_t> record;
    std::vector<int16_t> expected;
  } cases[] = {
      {"two lines opening and closing one interval", {28, 0, 0, 0, 0, 2, 1, 8, E, 6, 1, 8, E, E}, {10, 2, 1, 6, 8}},
      {"two lines of different points", {28, 0, 0, 0, 0, 0, 0, 10, E, 5, 2, 8, E, E},
       {28, 0, 0, 5, 10, 0, 0, 10, E, 5, 2, 8, E, E}},
      {"one line of six points", {28, 0, 0, 0, 0, 3, 0, 2, 4, 6, 8, 10, E, E}, {10, 0, 0, 0, 0}},
      {"no line", {12, 0, 0, 0, 0, E}, {10, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    RgnHandle r = NewRgn();
    // The handle has to grow to the full record before the raw copy, since a new region has no
    // room for lines.
    SetHandleSize(reinterpret_cast<Handle>(r), static_cast<int32_t>(c.record.size() * 2));
    std::memcpy(*r, c.record.data(), c.record.size() * 2);
    KivoFinishRgn(r);
    EXPECT_EQ(WordsOf(r), c.expected) << c.name;
    DisposeRgn(r);
  }
}

TEST_F(RegionAlgebra, ResultTooLargeIsRefusedWithMemoryError) {
  // A comb of 1-pixel teeth every third column: its row holds many points.
  RgnHandle comb = NewRgn();
  RgnHandle tooth = NewRgn();
  // There are 1000 teeth of two points each. With an opening and a closing line of 2002 words, the
  // record takes 10 + 2 * 4004 + 2 = 8020 bytes.
  for (int16_t x = 0; x < 3000; x += 3) {
    SetRectRgn(tooth, x, 0, static_cast<int16_t>(x + 1), 1);
    UnionRgn(comb, tooth, comb);
    if (MemError() != noErr) break;
  }
  ASSERT_EQ(MemError(), noErr);
  ASSERT_LE((*comb)->rgnSize, kRgnMaxBytes);
  // Stacking copies moved alternately by one column makes every row differ
  // from the one above, until the record would pass 32767 bytes.
  RgnHandle shifted = NewRgn();
  for (int16_t dy = 1; dy < 20; ++dy) {
    CopyRgn(comb, shifted);
    OffsetRgn(shifted, static_cast<int16_t>(dy & 1), dy);
    UnionRgn(comb, shifted, comb);
    // Stops at the first failure, so the error read below belongs to the union that failed. Full
    // lines take 4004 bytes: eight make 32044 bytes, and a ninth would pass the limit.
    if (MemError() != noErr) break;
  }
  EXPECT_EQ(MemError(), memFullErr);
  // The failed union had comb as its destination too, so comb must still hold a valid record
  // within the limit.
  EXPECT_LE((*comb)->rgnSize, kRgnMaxBytes);
  EXPECT_TRUE(KivoRgnRecordIsValid(reinterpret_cast<int16_t*>(*comb), GetHandleSize(reinterpret_cast<Handle>(comb))));
  // Clears the expected error so that it does not carry over into later tests.
  KivoClearMemError();
  DisposeRgn(comb);
  DisposeRgn(tooth);
  DisposeRgn(shifted);
}

// Random regions: unions of rectangles with rectangular holes, or empty.
RgnHandle RandomRegion(std::mt19937& rng, Model* model) {
  std::uniform_int_distribution<int> coord(kOrigin, kOrigin + kSize - 1);
  std::uniform_int_distribution<int> count(0, 4);
  std::uniform_int_distribution<int> extent(1, 24);
  RgnHandle rgn = NewRgn();
  RgnHandle piece = NewRgn();
  const int rects = count(rng);
  const int holes = std::uniform_int_distribution<int>(0, 2)(rng);
  // Rectangles come first and holes after them, in the region and the model alike. With a count of
  // 0 the holes cut into nothing and the region stays empty.
  for (int i = 0; i < rects + holes; ++i) {
    const int l = coord(rng), t = coord(rng);
    // The far sides are clamped to the model's box, so no part of a region is lost to the model. A
    // start of at most 55 and an extent of at least 1 keep each piece non-empty.
    const int r = std::min(l + extent(rng), kOrigin + kSize), b = std::min(t + extent(rng), kOrigin + kSize);
    SetRectRgn(piece, l, t, r, b);
    const Rect rect{static_cast<int16_t>(t), static_cast<int16_t>(l), static_cast<int16_t>(b), static_cast<int16_t>(r)};
    if (i < rects) {
      UnionRgn(rgn, piece, rgn);
      model->Fill(rect, 1);
    } else {
      DiffRgn(rgn, piece, rgn);
      model->Fill(rect, 0);
    }
  }
  DisposeRgn(piece);
  return rgn;
}

// The validity check has to come first, because Decode follows end marks without a limit. A failed
// ASSERT returns from this function but not from the calling test.
void ExpectMatches(RgnHandle rgn, const Model& expected, const std::string& what) {
  const auto* w = reinterpret_cast<const int16_t*>(*rgn);
  ASSERT_TRUE(KivoRgnRecordIsValid(w, GetHandleSize(reinterpret_cast<Handle>(rgn)))) << what;
  const Model got = Decode(rgn);
  ASSERT_TRUE(got.bits == expected.bits) << what;
  // An empty result has to be the canonical record with a zero box. Returning here also keeps Box
  // from being asked about an empty bitmap.
  if (expected.Empty()) {
    ASSERT_EQ(WordsOf(rgn), (std::vector<int16_t>{10, 0, 0, 0, 0})) << what << ": canonical empty";
    return;
  }
  const Rect box = expected.Box();
  ASSERT_TRUE(EqualRect(&(*rgn)->rgnBBox, &box)) << what << ": tight box";
  ASSERT_EQ((*rgn)->rgnSize == 10, expected.IsRectangle()) << what << ": rectangular form";
}

// The seed is fixed and goes into the failure text together with the case number, so a failing
// case can be found again. Operands are checked before use, which separates a fault in building
// them from one in the operation under test.
TEST_F(RegionAlgebra, RandomCasesAgainstBitmapModel) {
  const uint32_t seed = 20240611;
  std::mt19937 rng(seed);
  struct Op {
    const char* name;
    void (*fn)(RgnHandle, RgnHandle, RgnHandle);
    uint8_t (*model)(uint8_t, uint8_t);
  } ops[] = {
      {"union", UnionRgn, [](uint8_t a, uint8_t b) -> uint8_t { return a | b; }},
      {"sect", SectRgn, [](uint8_t a, uint8_t b) -> uint8_t { return a & b; }},
      {"diff", DiffRgn, [](uint8_t a, uint8_t b) -> uint8_t { return a & !b; }},
      {"xor", XorRgn, [](uint8_t a, uint8_t b) -> uint8_t { return a ^ b; }},
  };
  for (int c = 0; c < 1200; ++c) {
    Model ma, mb;
    RgnHandle a = RandomRegion(rng, &ma);
    RgnHandle b = RandomRegion(rng, &mb);
    const std::string tag = "seed " + std::to_string(seed) + " case " + std::to_string(c);
    ExpectMatches(a, ma, tag + " operand a");
    for (const Op& op : ops) {
      RgnHandle d = NewRgn();
      op.fn(a, b, d);
      Model expected;
      // The model works pixel by pixel on 0 and 1, which is why diff can use a & !b.
      for (size_t i = 0; i < expected.bits.size(); ++i) expected.bits[i] = op.model(ma.bits[i], mb.bits[i]);
      ExpectMatches(d, expected, tag + " " + op.name);
      DisposeRgn(d);
    }
    // Point and rectangle tests against the model.
    std::uniform_int_distribution<int> coord(kOrigin, kOrigin + kSize - 1);
    for (int k = 0; k < 8; ++k) {
      const int x = coord(rng), y = coord(rng);
      ASSERT_EQ(PtInRgn(Point{static_cast<int16_t>(y), static_cast<int16_t>(x)}, a), ma.at(x, y) != 0) << tag;
      // The rectangles grow from 1 to 8 pixels a side and are cut at the box edge, where the model
      // ends.
      const int x2 = std::min(x + 1 + k, kOrigin + kSize), y2 = std::min(y + 1 + k, kOrigin + kSize);
      const Rect r{static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<int16_t>(y2), static_cast<int16_t>(x2)};
      bool all = true, any = false;
      for (int yy = y; yy < y2; ++yy)
        for (int xx = x; xx < x2; ++xx) {
          all &= ma.at(xx, yy) != 0;
          any |= ma.at(xx, yy) != 0;
        }
      ASSERT_EQ(KivoRectWithinRgn(&r, a), all) << tag;
      // One direction is required: a shared pixel must give true. Without one, either answer
      // passes.
      if (any) {
        ASSERT_TRUE(RectInRgn(&r, a)) << tag;
      }
    }
    // Offsetting moves every pixel.
    RgnHandle moved = NewRgn();
    CopyRgn(a, moved);
    OffsetRgn(moved, 3, -2);
    Model shifted;
    for (int y = kOrigin; y < kOrigin + kSize; ++y)
      for (int x = kOrigin; x < kOrigin + kSize; ++x)
        if (ma.at(x, y) && x + 3 < kOrigin + kSize && y - 2 >= kOrigin) shifted.at(x + 3, y - 2) = 1;
    const Model gotMoved = Decode(moved);
    // The strips next to the border are left out, since the shift by 3 and -2 carries pixels
    // across it and the model cannot follow them there.
    for (int y = kOrigin + 2; y < kOrigin + kSize - 2; ++y)
      for (int x = kOrigin + 3; x < kOrigin + kSize - 3; ++x) ASSERT_EQ(gotMoved.at(x, y), shifted.at(x, y)) << tag;
    DisposeRgn(moved);
    DisposeRgn(a);
    DisposeRgn(b);
  }
}

// These functions work on bare lists of interval ends closed by kRgnEnd, without a region around
// them. The caller supplies the output array.
TEST_F(RegionAlgebra, RowOperatorsOnLists) {
  const int16_t E = kRgnEnd;
  int16_t out[16];
  const int16_t a[] = {1, 5, E}, b[] = {5, 9, E};
  KivoUnionRgnLine(a, b, out);
  EXPECT_EQ(std::vector<int16_t>(out, out + 3), (std::vector<int16_t>{1, 9, E})) << "touching intervals join";
  KivoSectRgnLine(a, b, out);
  EXPECT_EQ(out[0], E) << "touching intervals never give an empty interval";
  // Taking 5 to 25 from 0 to 10 and 20 to 30 leaves 0 to 5 and 25 to 30.
  const int16_t c[] = {0, 10, 20, 30, E}, d[] = {5, 25, E};
  KivoDiffRgnLine(c, d, out);
  EXPECT_EQ(std::vector<int16_t>(out, out + 5), (std::vector<int16_t>{0, 5, 25, 30, E}));
  int16_t joined[] = {0, 5, 5, 9, 12, 14, E};
  // Works in place: the two equal 5s cancel, so 0 to 5 and 5 to 9 become 0 to 9.
  KivoNormalizeRgnLine(joined);
  EXPECT_EQ(std::vector<int16_t>(joined, joined + 5), (std::vector<int16_t>{0, 9, 12, 14, E}));
  EXPECT_TRUE(KivoRgnLineTouches(10, 20, c)) << "an interval ending at left counts as touching";
  // Columns 10 to 15 lie in the gap of the list, so the range is not covered. The next check shows
  // that a range equal to a whole interval is.
  EXPECT_FALSE(KivoRgnLineCovers(5, 15, c));
  EXPECT_TRUE(KivoRgnLineCovers(20, 30, c));
}

}  // namespace
