// Tests of the theme image primitives: masked images, grey through light layers, three-slice rows and columns, images stretched by their middle, margin records and fixed-slot fetches.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "tests/graphics/support/test_port.h"
#include "tests/themes/theme_fixture.h"
#include "toolkit/themes/theme_images.h"

namespace {

using Bytes = std::vector<uint8_t>;

void PutWord(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// An image record of w x h pixels of colour(x) with an opaque mask, or a
// light layer (no mask plane).
Bytes Image(int16_t w, int16_t h, const std::function<uint32_t(int32_t x)>& colour, bool withMask = true) {
  Bytes b(static_cast<size_t>(withMask ? KivoThemeImageSize(w, h) : KivoThemeLightImageSize(w, h)));
  std::memcpy(b.data(), &w, 2);
  std::memcpy(b.data() + 2, &h, 2);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      PutWord(b.data() + 4 + (static_cast<size_t>(y) * w + x) * 4, colour(x));
      if (withMask) PutWord(b.data() + 4 + (static_cast<size_t>(w) * h + static_cast<size_t>(y) * w + x) * 4, 0xFFFFFF);
    }
  return b;
}

Bytes Flat(int16_t w, int16_t h, uint32_t c) {
  return Image(w, h, [c](int32_t) { return c; });
}

class ThemeImages : public ThemeLayer {};

uint32_t Rgb(const TestPort& port, int32_t x, int32_t y) { return port.Pixel(x, y) & 0xFFFFFF; }

TEST_F(ThemeImages, RowCapsShareANarrowRowAndTheMiddleIsLeftOut) {
  struct Case {
    int16_t width;
    bool left, middle, right;
    int32_t leftEnd, rightStart;  // columns of the caps as drawn
  };
  const Case cases[] = {
      {30, true, true, true, 15, 15},   // caps 20 + 20 in 30: 15 and 15, no middle
      {12, true, true, false, 12, 12},  // no right cap: the left one squeezed to the row
      {40, false, true, false, 0, 40},  // no caps: the middle over the whole row
  };
  const Bytes left = Flat(20, 4, 0xFF0000), middle = Flat(6, 4, 0x00FF00), right = Flat(20, 4, 0x0000FF);
  for (const Case& c : cases) {
    TestPort port(40, 4);
    port.Clear(0xFFFFFFFF);
    const Rect dst{0, 0, 4, c.width};
    KivoDrawThemeImageRow(c.left ? left.data() : nullptr, middle.data(), c.right ? right.data() : nullptr, &dst,
                          nullptr, true, false);
    for (int32_t x = 0; x < c.width; ++x) {
      const uint32_t want = x < c.leftEnd ? 0xFF0000u : x >= c.rightStart ? 0x0000FFu : 0x00FF00u;
      ASSERT_EQ(Rgb(port, x, 2), want) << c.width << " at " << x;
    }
  }
}

TEST_F(ThemeImages, TiledMiddlesAreClippedForImagesAndWholeForLightLayers) {
  // A 10-pixel middle whose first column is marked, in a 25-pixel row.
  const Bytes middle = Image(10, 2, [](int32_t x) { return x == 0 ? 0x000000u : 0x00FF00u; });
  TestPort port(40, 2);
  port.Clear(0xFFFFFFFF);
  const Rect dst{0, 0, 2, 25};
  KivoDrawThemeImageRow(nullptr, middle.data(), nullptr, &dst, nullptr, false, false);
  int copies = 0;
  for (int32_t x = 0; x < 40; ++x) copies += Rgb(port, x, 0) == 0 ? 1 : 0;
  EXPECT_EQ(copies, 3);
  EXPECT_EQ(Rgb(port, 24, 0), 0x00FF00u);
  EXPECT_EQ(Rgb(port, 25, 0), 0xFFFFFFu);  // the third copy cut after 5 pixels

  const Bytes layer = Image(10, 2, [](int32_t) { return 0xFFFFFFu; }, false);
  port.Clear(0xFFFFFFFF);
  KivoPaintThemeLightRow(nullptr, layer.data(), nullptr, &dst, nullptr, false, 0);
  EXPECT_EQ(Rgb(port, 29, 0), 0u);  // painted whole, past the row
  EXPECT_EQ(Rgb(port, 30, 0), 0xFFFFFFu);
}

TEST_F(ThemeImages, AnEmptyMiddleIsNeverTiled) {
  Bytes empty(4 + 8, 0);
  const int16_t w = 0, h = 1;
  std::memcpy(empty.data(), &w, 2);
  std::memcpy(empty.data() + 2, &h, 2);
  TestPort port(20, 20);
  port.Clear(0xFFFFFFFF);
  const Rect dst{0, 0, 20, 20};
  // Each call returns (a zero-wide slice tiled would never end) and draws nothing.
  KivoDrawThemeImageRow(nullptr, empty.data(), nullptr, &dst, nullptr, false, false);
  KivoDrawThemeImageColumn(nullptr, empty.data(), nullptr, &dst, nullptr, false, false);
  KivoPaintThemeLightRow(nullptr, empty.data(), nullptr, &dst, nullptr, false, 0);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(Rgb(port, x, y), 0xFFFFFFu) << x << "," << y;
}

TEST_F(ThemeImages, ColumnCapsOverlapInAShortColumn) {
  const Bytes top = Flat(3, 12, 0xFF0000), middle = Flat(3, 4, 0x00FF00), bottom = Flat(3, 12, 0x0000FF);
  TestPort port(3, 20);
  port.Clear(0xFFFFFFFF);
  const Rect dst{0, 0, 20, 3};
  KivoDrawThemeImageColumn(top.data(), middle.data(), bottom.data(), &dst, nullptr, false, false);
  EXPECT_EQ(Rgb(port, 1, 7), 0xFF0000u);
  EXPECT_EQ(Rgb(port, 1, 8), 0x0000FFu);  // the bottom cap over the top one, no middle
  EXPECT_EQ(Rgb(port, 1, 11), 0x0000FFu);
  for (int32_t y = 0; y < 20; ++y) EXPECT_NE(Rgb(port, 1, y), 0x00FF00u) << y;
}

TEST_F(ThemeImages, StretchedImageKeepsItsEndsAndStretchesItsMiddle) {
  // Columns 0-8 of distinct greys.
  const Bytes image = Image(9, 2, [](int32_t x) { return 0x101010u * static_cast<uint32_t>(x + 1); });
  TestPort port(30, 2);
  port.Clear(0xFFFFFFFF);
  const Rect dst{0, 0, 2, 30};
  KivoDrawThemeImageStretched(image.data(), &dst);
  for (int32_t x : {0, 1, 2}) EXPECT_EQ(Rgb(port, x, 1), 0x101010u * static_cast<uint32_t>(x + 1)) << x;
  for (int32_t x : {27, 28, 29}) EXPECT_EQ(Rgb(port, x, 1), 0x101010u * static_cast<uint32_t>(x - 20)) << x;
  for (int32_t x = 3; x <= 26; ++x) {
    const uint32_t grey = Rgb(port, x, 1) & 0xFF;
    EXPECT_GE(grey, 0x40u) << x;
    EXPECT_LE(grey, 0x70u) << x;  // the filter may reach the next column at the edge
  }
  // Not wider than the image: drawn scaled whole.
  port.Clear(0xFFFFFFFF);
  const Rect narrow{0, 0, 2, 9};
  KivoDrawThemeImageStretched(image.data(), &narrow);
  EXPECT_EQ(Rgb(port, 8, 0), 0x909090u);
}

TEST_F(ThemeImages, AnOpaqueImageEnlargedHasNoHoles) {
  const Bytes image = Image(6, 6, [](int32_t x) { return 0x10C000u + static_cast<uint32_t>(x); });
  TestPort port(50, 20);
  port.Clear(0xFFFFFFFF);
  const Rect dst{2, 2, 16, 48};
  KivoDrawThemeImage(image.data(), &dst, false);
  int holes = 0;
  for (int32_t y = 2; y < 16; ++y)
    for (int32_t x = 2; x < 48; ++x) holes += Rgb(port, x, y) == 0xFFFFFFu ? 1 : 0;
  EXPECT_EQ(holes, 0);
}

TEST_F(ThemeImages, MasksKeepWhatLiesUnderAndLightLayersPaintGrey) {
  Bytes image = Flat(2, 1, 0xFF0000);
  PutWord(image.data() + 4 + 2 * 4 + 4, 0);  // second pixel transparent
  TestPort port(2, 1);
  port.Clear(0xFF00FF00);
  const Rect dst{0, 0, 1, 2};
  KivoDrawThemeImage(image.data(), &dst, false);
  EXPECT_EQ(Rgb(port, 0, 0), 0xFF0000u);
  EXPECT_EQ(Rgb(port, 1, 0), 0x00FF00u);
  const Bytes layer = Image(2, 1, [](int32_t x) { return x == 0 ? 0xFFFFFFu : 0u; }, false);
  KivoPaintThemeLight(layer.data(), &dst, 0);
  EXPECT_EQ(Rgb(port, 0, 0), 0u);
  EXPECT_EQ(Rgb(port, 1, 0), 0x00FF00u);
  const Rect empty{0, 0, 0, 0};
  KivoPaintThemeLight(layer.data(), &empty, 255);
  KivoDrawThemeImage(image.data(), &empty, false);
  EXPECT_EQ(Rgb(port, 0, 0), 0u);
}

TEST_F(ThemeImages, MarginRecordsApplyTheirShifts) {
  ParsedTheme theme("MARGIN LIST 2 3 4 5\n");
  ASSERT_TRUE(theme.ok);
  theme.MakeCurrent();
  struct Case {
    uint16_t kind;
    Rect want;
  };
  const Case cases[] = {
      {7, {1, 1, 2, 2}},  {0, {24, 4, 4, 4}}, {8, {12, 1, 2, 2}}, {9, {1, 10, 2, 2}},
      {1, {4, 4, 5, 5}},  {1000, {3, 3, 3, 3}}, {1001, {3, 2, 5, 4}}, {1004, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    KivoThemeFrameMargins m;
    KivoGetThemeRectResource(c.kind, &m);
    EXPECT_EQ(std::memcmp(&m.margin, &c.want, sizeof(Rect)), 0)
        << c.kind << ": " << m.margin.top << "," << m.margin.left << "," << m.margin.bottom << "," << m.margin.right;
  }
  // A stored shift of -2: the left margin grows by 2, repeat 3 adds to the bottom.
  KivoThemeFrameMargins shifted{{1, 1, 1, 1}, {0, 0, 0, 0}, -2, 3};
  KivoSetProperty(KivoGetCurrentTheme(), kThemeMarginsType, 1003, sizeof shifted, &shifted);
  KivoThemeFrameMargins m;
  KivoGetThemeRectResource(1003, &m);
  EXPECT_EQ(m.margin.left, 3);
  EXPECT_EQ(m.margin.right, 1);
  EXPECT_EQ(m.margin.bottom, 4);
  EXPECT_EQ(m.margin.top, 1);
}

TEST_F(ThemeImages, FetchesStayInsideTheirSlots) {
  ParsedTheme theme("");
  const Bytes good = Flat(3, 2, 0x123456);
  const Bytes large = Flat(80, 2, 0x123456);  // wider than a cell can be
  Bytes lying = Flat(3, 2, 0x123456);
  const int16_t claimed = 60;
  std::memcpy(lying.data(), &claimed, 2);  // claims more pixels than it holds
  KivoSetProperty(theme.theme, kThemeImageType, 1, static_cast<uint32_t>(good.size()), good.data());
  KivoSetProperty(theme.theme, kThemeImageType, 2, static_cast<uint32_t>(large.size()), large.data());
  KivoSetProperty(theme.theme, kThemeImageType, 3, static_cast<uint32_t>(lying.size()), lying.data());
  theme.MakeCurrent();
  static KivoThemeImageSlot slot;
  std::memset(slot.bytes, 0xEE, 8);
  EXPECT_FALSE(KivoFetchThemeImage(kThemeImageType, 2, &slot));
  EXPECT_FALSE(KivoFetchThemeImage(kThemeImageType, 3, &slot));
  EXPECT_FALSE(KivoFetchThemeImage(kThemeImageType, 4, &slot));
  EXPECT_EQ(slot.bytes[0], 0xEE);  // left as it was
  ASSERT_TRUE(KivoFetchThemeImage(kThemeImageType, 1, &slot));
  int16_t w = 0, h = 0;
  KivoThemeImageDimensions(slot.bytes, &w, &h);
  EXPECT_EQ(w, 3);
  static KivoThemeLightSlot light;
  ASSERT_TRUE(KivoFetchThemeLight(kThemeImageType, 1, &light));  // the first plane of an image
  uint32_t first;
  std::memcpy(&first, light.bytes + 4, 4);
  EXPECT_EQ(first, 0x123456u);
}

}  // namespace
