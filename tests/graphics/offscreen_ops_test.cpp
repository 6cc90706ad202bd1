// Tests of off-screen pixel operations and drawing: fills, alpha planes, blending, resizing, blur, shadows, rotation and alpha from two renderings.
#include "toolkit/graphics/offscreen_ops.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/graphics/support/test_port.h"
#include "toolkit/graphics/colour.h"

namespace {

// Returns a reference into the bitmap's own memory, so tests both read and write pixels through
// it. The row stride comes in bytes and is divided by 4 to step in 32-bit words, since rows may be
// wider than the image. Nothing checks x and y, and the reference must not be used after the
// bitmap is disposed. Words read as alpha, red, green, blue from the top byte down.
uint32_t& Px(KivoOffscreen* off, int32_t x, int32_t y) {
  uint32_t* base = nullptr;
  int32_t rowBytes = 0;
  KivoGetOffscreenChannels(off, nullptr, &base, &rowBytes, nullptr, nullptr);
  return base[y * (rowBytes / 4) + x];
}

// Graphics are set up before each test body that makes bitmaps or ports. The block copy test works
// on plain byte arrays and so does without this fixture.
class OffscreenOpsTest : public ::testing::Test {
 protected:
  void SetUp() override { InitGraphicsForTest(); }
};

TEST_F(OffscreenOpsTest, FillAtOpacities) {
  KivoOffscreen* off = KivoNewOffscreen(2, 1, 32, 1);
  // Rect fields run top, left, bottom, right, so this covers one row of two pixels.
  const Rect all{0, 0, 1, 2};
  Px(off, 0, 0) = Px(off, 1, 0) = 0xFF808080u;
  KivoFillOffscreenRGB(off, &all, 10, 20, 30, 100, 0);
  EXPECT_EQ(Px(off, 0, 0), 0xFF0A141Eu);
  Px(off, 0, 0) = 0xFFC8C8C8u;
  KivoFillOffscreenRGB(off, &all, 0, 0, 0, 50, 0);  // a = 127: c * 128 / 255
  // Black adds nothing, so the byte shows only the kept share of the old 200: 25600 / 255 = 100 in
  // whole numbers.
  EXPECT_EQ(Px(off, 0, 0) & 0xFF, 200u * 128 / 255);
  // With a last argument of 2 the colour and alpha are stored outright, not blended. Even at
  // opacity 0 the colour bytes are written, giving 0x00010203.
  KivoFillOffscreenRGB(off, &all, 1, 2, 3, 0, 2);
  EXPECT_EQ(Px(off, 1, 0), 0x00010203u);
  EXPECT_TRUE(off->alphaWord);
  // Combined alpha never passes 255.
  Px(off, 0, 0) = 0xFFFFFFFFu;
  KivoFillOffscreenRGB(off, &all, 0, 0, 0, 100, 1);
  EXPECT_EQ(Px(off, 0, 0) >> 24, 255u);
  KivoDisposeOffscreen(off);
}

TEST_F(OffscreenOpsTest, AlphaFromGrey) {
  KivoOffscreen* off = KivoNewOffscreen(3, 1, 32, 1);
  Px(off, 0, 0) = 0xFFFFFFFFu;
  Px(off, 1, 0) = 0xFF000000u;
  Px(off, 2, 0) = 0xFF1E3C5Au;
  KivoAlphaFromGray(off);
  EXPECT_EQ(Px(off, 0, 0) >> 24, 255u);
  EXPECT_EQ(Px(off, 1, 0) >> 24, 0u);
  // The channels are 30, 60 and 90, whose plain mean is 60. A luminance weighting such as 30/59/11
  // would give about 54 and fail here.
  EXPECT_EQ(Px(off, 2, 0) >> 24, 60u);
  KivoDisposeOffscreen(off);
}

TEST_F(OffscreenOpsTest, BlendOverAndClipping) {
  KivoOffscreen* dst = KivoNewOffscreen(4, 4, 32, 1);
  KivoOffscreen* src = KivoNewOffscreen(2, 2, 32, 1);
  const Rect d{0, 0, 4, 4}, s{0, 0, 2, 2};
  KivoFillOffscreenRGB(dst, &d, 0, 0, 255, 100, 2);
  KivoFillOffscreenRGB(src, &s, 255, 0, 0, 100, 2);
  // At offset (-1, -1) only the source's pixel (1, 1) falls inside, landing on (0, 0). Its
  // neighbours to the right and below must stay blue, which shows that both edges are clipped.
  KivoBlendOffscreen(src, dst, -1, -1, 0);
  EXPECT_EQ(Px(dst, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(Px(dst, 1, 0), 0xFF0000FFu);
  EXPECT_EQ(Px(dst, 0, 1), 0xFF0000FFu);
  KivoFillOffscreenRGB(src, &s, 0, 255, 0, 0, 2);  // fully transparent source leaves the destination
  KivoBlendOffscreen(src, dst, 2, 2, 0);
  EXPECT_EQ(Px(dst, 3, 3), 0xFF0000FFu);
  // Add saturates.
  KivoFillOffscreenRGB(src, &s, 200, 200, 200, 100, 2);
  KivoBlendOffscreen(src, dst, 2, 2, 3);
  // Red and green go from 0 to 200 (0xC8), while blue would be 255 + 200 = 455 and is held at 255
  // instead of wrapping round.
  EXPECT_EQ(Px(dst, 3, 3) & 0xFFFFFF, 0xC8C8FFu);
  KivoDisposeOffscreen(src);
  KivoDisposeOffscreen(dst);
}

TEST_F(OffscreenOpsTest, CombineAlphaClearsOutsideTheCentredSource) {
  KivoOffscreen* dst = KivoNewOffscreen(4, 1, 32, 1);
  KivoOffscreen* src = KivoNewOffscreen(2, 1, 32, 1);
  KivoSetOffscreenAlpha(dst, 100);
  KivoSetOffscreenAlpha(src, 50);
  // The source is 2 wide in a destination of 4, so it is centred at (4 - 2) / 2 = 1 and covers
  // columns 1 and 2. Columns 0 and 3 have no source and lose their alpha. Half opacity is 127, as
  // 127.5 is cut to a whole number.
  KivoCombineOffscreenAlpha(src, dst, 0);
  EXPECT_EQ(Px(dst, 0, 0) >> 24, 0u);
  EXPECT_EQ(Px(dst, 1, 0) >> 24, 127u);
  EXPECT_EQ(Px(dst, 3, 0) >> 24, 0u);
  KivoDisposeOffscreen(src);
  KivoDisposeOffscreen(dst);
}

TEST_F(OffscreenOpsTest, ScalingEdgeCases) {
  KivoOffscreen* off = KivoNewOffscreen(4, 2, 32, 1);
  off->alphaWord = 0;
  for (int x = 0; x < 4; ++x) Px(off, x, 0) = Px(off, x, 1) = (x & 1) ? 0xFF000000u : 0xFFC8C8C8u;
  // The scale factors are divisors: 2 halves the image. A factor below 1 does not enlarge it but
  // still yields a bitmap, at most 1 wide, that the caller must dispose of.
  KivoOffscreen* empty = KivoScaleOffscreen(off, false, 0.5f, 2);
  ASSERT_NE(empty, nullptr);
  EXPECT_LE(empty->bufferWidth, 1);
  KivoDisposeOffscreen(empty);
  KivoOffscreen* half = KivoScaleOffscreen(off, false, 2, 2);
  ASSERT_NE(half, nullptr);
  // Columns alternate 200 and 0, so each averaged pair gives 100. Picking a single column would
  // give 200 or 0.
  EXPECT_EQ(Px(half, 0, 0) & 0xFF, 100u);  // pairs averaged
  KivoDisposeOffscreen(half);
  // Bilinear resizing to a size of 1 does not divide by zero.
  KivoOffscreen* one = KivoResizeOffscreenBilinear(off, 1, 1, false);
  ASSERT_NE(one, nullptr);
  // The single pixel is taken from the first source column, 200, not from an average of the row.
  EXPECT_EQ(Px(one, 0, 0) & 0xFF, 200u);
  KivoDisposeOffscreen(one);
  // Asking for the size the image already has returns null, so a caller must go on using the
  // source and not take null as a failed resize.
  EXPECT_EQ(KivoResizeOffscreenBilinear(off, 4, 2, false), nullptr);
  KivoDisposeOffscreen(off);
}

TEST_F(OffscreenOpsTest, BlurRadiusZeroLeavesAndShadowIsBlurred) {
  KivoOffscreen* off = KivoNewOffscreen(6, 6, 32, 1);
  const Rect all{0, 0, 6, 6}, inner{2, 2, 4, 4};
  // The whole bitmap is made transparent first, then the middle square is painted opaque. The
  // reverse order would wipe the square.
  KivoFillOffscreenRGB(off, &all, 0, 0, 0, 0, 2);
  KivoFillOffscreenRGB(off, &inner, 255, 0, 0, 100, 2);
  const uint32_t before = Px(off, 2, 2);
  KivoBlurOffscreenH(off, 0, true, true, false, false);
  EXPECT_EQ(Px(off, 2, 2), before);
  int16_t h = 0, v = 0;
  // The result is a new bitmap, and h and v receive where the source's origin lies within it. The
  // pixel checks below add them for that reason.
  KivoOffscreen* shadow = KivoMakeShadow(off, 2, 2, 0, 0, 0, 1, 100, &h, &v);
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(h, 0);  // the shadow grows right and down only
  EXPECT_EQ(v, 0);
  EXPECT_EQ(Px(shadow, h + 2, v + 2), 0xFFFF0000u);      // the source over its shadow
  // Column 6 lies outside the 6 by 6 source, so this pixel exists only because the shadow bitmap
  // is larger. Its alpha must be partial: neither untouched nor solid.
  const uint32_t a = Px(shadow, 6, 4) >> 24;     // blurred shadow edge
  EXPECT_GT(a, 0u);
  EXPECT_LT(a, 255u);
  KivoDisposeOffscreen(shadow);
  KivoDisposeOffscreen(off);
}

TEST_F(OffscreenOpsTest, QuarterTurnsAreExact) {
  KivoOffscreen* off = KivoNewOffscreen(10, 20, 32, 1);
  // A fixed seed gives the same pixels on each run. Random colours make a misplaced pixel show up,
  // and the unequal sides reveal a missing swap of width and height.
  std::mt19937 rng(7);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 10; ++x) Px(off, x, y) = 0xFF000000u | (rng() & 0xFFFFFF);
  struct Turn { float angle; int w, h; };
  for (const Turn t : {Turn{90, 20, 10}, Turn{180, 10, 20}, Turn{270, 20, 10}, Turn{-90, 20, 10}}) {
    KivoOffscreen* r = KivoRotateOffscreen(off, 0, 0, 0, 0, t.angle);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->bufferWidth, t.w) << t.angle;
    ASSERT_EQ(r->bufferHeight, t.h) << t.angle;
    for (int j = 0; j < t.h; ++j) {
      for (int i = 0; i < t.w; ++i) {
        int sx, sy;
        // Maps each result pixel back to its source. A turn of 90 is clockwise: the source's top
        // left (0, 0) ends at i = 19, j = 0, the top right. The last branch serves both 270 and
        // -90, which must agree.
        if (t.angle == 90) { sx = j; sy = 19 - i; }
        else if (t.angle == 180) { sx = 9 - i; sy = 19 - j; }
        else { sx = 9 - j; sy = i; }
        ASSERT_EQ(Px(r, i, j), Px(off, sx, sy)) << t.angle << " at " << i << "," << j;
      }
    }
    KivoDisposeOffscreen(r);
  }
  // Forty-five degrees fills the corners.
  KivoOffscreen* r45 = KivoRotateOffscreen(off, 1, 2, 3, 0, 45);
  ASSERT_NE(r45, nullptr);
  // The fill arguments are 1, 2, 3 and 0, yet the whole word is zero, colour included.
  EXPECT_EQ(Px(r45, 0, 0), 0u);
  KivoDisposeOffscreen(r45);
  KivoDisposeOffscreen(off);
}

// Draws into whatever port is current, so the caller must have made the bitmap's port current
// first. One pixel is painted and the rest left alone, giving the test both an opaque and an
// untouched pixel.
void PaintRed(KivoOffscreen*, void*) {
  RGBColor red{65535, 0, 0};
  RGBForeColor(&red);
  const Rect r{0, 0, 1, 1};
  PaintRect(&r);
}

TEST_F(OffscreenOpsTest, AlphaFromTwoRenderings) {
  const Rect r{0, 0, 2, 2};
  KivoOffscreen* off = KivoDrawWithAlpha(&r, 1, false, PaintRed, nullptr);
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(Px(off, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(Px(off, 1, 1), 0x00000000u);
  KivoScaleOffscreenAlpha(off, 150);
  // 150 percent of 255 is 382, which must stop at 255. Kept to its low byte it would wrap to 126.
  EXPECT_EQ(Px(off, 0, 0) >> 24, 255u);
  KivoDisposeOffscreen(off);
}

TEST_F(OffscreenOpsTest, CopyPixelsCentresOnTheFill) {
  KivoOffscreen* src = KivoNewOffscreen(2, 1, 32, 1);
  KivoOffscreen* dst = KivoNewOffscreen(4, 1, 32, 1);
  Px(src, 0, 0) = Px(src, 1, 0) = 0xFF112233u;
  // The source starts at column (4 - 2) / 2 = 1. The columns beside it take the fill 9, 9, 9 with
  // alpha 0, while the copied pixels keep their own alpha.
  KivoCopyOffscreenPixels(src, dst, 9, 9, 9, 0);
  EXPECT_EQ(Px(dst, 0, 0), 0x00090909u);
  EXPECT_EQ(Px(dst, 1, 0), 0xFF112233u);
  EXPECT_EQ(Px(dst, 3, 0), 0x00090909u);
  KivoDisposeOffscreen(src);
  KivoDisposeOffscreen(dst);
}

TEST(OffscreenBlockCopy, ColourAndAlphaBytes) {
  // Two rows of 8 bytes; each source byte differs from the destination's.
  struct Case {
    const char* name;
    ptrdiff_t srcAlpha;  // offset from the colour base, or kNone
    ptrdiff_t dstAlpha;
    int32_t rows;
    const char* copied;  // per destination byte: 'c' copied, '.' kept
  };
  // Marks a missing alpha plane and is turned into a null pointer below. Real offsets in the table
  // are small, so 100 cannot clash with one.
  constexpr ptrdiff_t kNone = 100;
  const Case cases[] = {
      {"no alpha: the last byte is not a colour byte", kNone, kNone, 2, "ccccccccccccccc."},
      {"destination without alpha", 3, kNone, 2, "ccccccccccccccc."},
      {"source without alpha", kNone, 3, 2, "ccccccccccccccc."},
      {"alpha after the colour bytes: one block", 3, 3, 2, "cccccccccccccccc"},
      {"one row", 3, 3, 1, "cccccccc........"},
      {"no rows", 3, 3, 0, "................"},
  };
  // Colour is copied as one run of rows times row bytes, less the final byte: 2 * 8 - 1 = 15.
  // Alpha bytes inside the run go along even when a side has no alpha plane. Only when both sides
  // have one is the last byte copied too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t src[16], dst[16];
    for (int i = 0; i < 16; ++i) {
      src[i] = static_cast<uint8_t>(i + 1);
      dst[i] = static_cast<uint8_t>(200 + i);
    }
    KivoCopyOffscreenBlock(src, 8, c.srcAlpha == kNone ? nullptr : src + c.srcAlpha, c.srcAlpha == kNone ? 0 : 8,
                           dst, c.dstAlpha == kNone ? nullptr : dst + c.dstAlpha, c.rows);
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(dst[i], c.copied[i] == 'c' ? src[i] : 200 + i) << "byte " << i;
  }
  // Alpha byte before the colour bytes (colour base one byte into the pixel).
  uint8_t src[17], dst[17];
  for (int i = 0; i < 17; ++i) {
    src[i] = static_cast<uint8_t>(i + 1);
    dst[i] = static_cast<uint8_t>(200 + i);
  }
  // The colour run starts one byte in and covers bytes 1 to 15, and the alpha run adds byte 0. A
  // full 16 bytes from the colour base would overwrite dst[16].
  KivoCopyOffscreenBlock(src + 1, 8, src, 8, dst + 1, dst, 2);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dst[i], src[i]) << "byte " << i;
  EXPECT_EQ(dst[16], 216) << "nothing past the block";
  // Separate alpha planes: the colour block and the whole plane.
  uint8_t colour[8] = {1, 2, 3, 4, 5, 6, 7, 8}, plane[4] = {9, 10, 11, 12};
  uint8_t toColour[8] = {}, toPlane[4] = {};
  KivoCopyOffscreenBlock(colour, 4, plane, 2, toColour, toPlane, 2);
  // The colour run stops at 2 * 4 - 1 = 7 bytes, leaving the last at 0, while the separate plane
  // is copied whole, 2 * 2 = 4 bytes.
  EXPECT_EQ(std::vector<uint8_t>(toColour, toColour + 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 0}));
  EXPECT_EQ(std::vector<uint8_t>(toPlane, toPlane + 4), (std::vector<uint8_t>{9, 10, 11, 12}));
}

TEST_F(OffscreenOpsTest, SameSizeCopyKeepsEveryPixelAndAlpha) {
  KivoOffscreen* src = KivoNewOffscreen(3, 2, 32, 1);
  KivoOffscreen* dst = KivoNewOffscreen(3, 2, 32, 1);
  src->alphaWord = dst->alphaWord = 1;
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) Px(src, x, y) = 0x10203040u + static_cast<uint32_t>(x + 3 * y) * 0x01010101u;
  KivoCopyOffscreenPixels(src, dst, 9, 9, 9, 9);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(Px(dst, x, y), Px(src, x, y)) << x << "," << y;
  KivoDisposeOffscreen(src);
  KivoDisposeOffscreen(dst);
}

TEST_F(OffscreenOpsTest, DrawOffscreenIntoAPort) {
  TestPort port(4, 4);
  KivoOffscreen* off = KivoNewOffscreen(2, 2, 32, 2);
  const Rect all{0, 0, 2, 2};
  KivoFillOffscreenRGB(off, &all, 0, 128, 0, 100, 2);
  // KivoDrawOffscreen takes no destination port, so the current port decides where the image goes.
  SetPort(port.port());
  const Rect d{1, 1, 3, 3};
  KivoDrawOffscreen(off, &all, &d, false);
  EXPECT_EQ(port.Ascii(), AsciiOf({"....", ".##.", ".##.", "...."}));
  EXPECT_EQ(port.Pixel(1, 1) & 0xFFFFFF, 0x008000u);
  KivoDisposeOffscreen(off);
}

// A translucent image stretched over a rect reaching past the port is
// resized only where the port shows it, with the pixels of the whole resize.
TEST_F(OffscreenOpsTest, StretchedTranslucentImagePastThePortMatchesTheWhole) {
  KivoOffscreen* off = KivoNewOffscreen(3, 3, 32, 1);
  off->alphaWord = 1;
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 3; ++x) {
      // Colours are scaled by alpha and never exceed it. At x = 2, y = 1, alpha is 80 + 120 = 200,
      // red 200 and green 100.
      const uint32_t a = 80 + 40 * static_cast<uint32_t>(x + y);
      Px(off, x, y) = a << 24 | (a * static_cast<uint32_t>(x) / 2) << 16 | (a * static_cast<uint32_t>(y) / 2) << 8;
    }
  const Rect all{0, 0, 3, 3};
  struct Case {
    const char* name;
    Rect d;
  };
  const Case cases[] = {{"past the top and left", Rect{-17, -23, 19, 15}},
                        {"past every side", Rect{-30, -25, 40, 36}},
                        {"wholly inside", Rect{2, 3, 20, 18}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Moves each rect fully inside the 100 by 100 port: the widest span, -30 to 40, becomes 10 to
    // 80. That drawing is therefore unclipped and serves as the reference.
    constexpr int16_t kShift = 40;
    std::vector<uint32_t> whole, got;
    {
      TestPort big(100, 100);
      big.port()->alphaWord = 1;
      Rect d = c.d;
      OffsetRect(&d, kShift, kShift);
      KivoDrawOffscreen(off, &all, &d, true);
      // Reads back the 16 by 16 window that matches the small port, undoing the shift.
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) whole.push_back(big.Pixel(x + kShift, y + kShift));
    }
    TestPort port(16, 16);
    port.port()->alphaWord = 1;
    KivoDrawOffscreen(off, &all, &c.d, true);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) got.push_back(port.Pixel(x, y));
    // Compared exactly, with no tolerance: clipping must not move the sampling positions, even
    // where the rect starts at a negative coordinate.
    EXPECT_EQ(got, whole);
  }
  KivoDisposeOffscreen(off);
}

}  // namespace
