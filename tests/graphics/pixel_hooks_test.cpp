// Pixel hooks: the transfer modes of the span fill at 32 and 8 bits, pixel reads and row copies.
#include <gtest/gtest.h>

#include <vector>

#include "tests/graphics/support/test_port.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"

namespace {

// Checks span filling at two depths, then pixel access through a port. The SpanFill tests call the
// fill functions directly on local arrays with a hand-made KivoSpanPaint, so no port takes part;
// the fixture tests go through the current port and need the graphics state set up first. Pixels
// next to a span are checked as well, because a fill must not write past its edges.
class PixelHooks : public ::testing::Test {
 protected:
  void SetUp() override { InitGraphicsForTest(); }
};

// The same byte in the whole pattern makes the result independent of the row. An alpha of 255
// keeps copies opaque, and fields not set here, such as op, stay zero.
KivoSpanPaint Paint(uint16_t mode, uint8_t patternByte, uint32_t fore, uint32_t back) {
  KivoSpanPaint p{};
  p.mode = mode;
  for (uint8_t& b : p.pattern.pat) b = patternByte;
  p.fore = fore;
  p.back = back;
  p.foreAlpha = 255;
  p.highlight = 0x00F080;
  return p;
}

// Pattern bits run from the high bit: 0xA0 is 1010 0000, so pixels 0 and 2 are set. The top byte
// of a pixel survives, as 0x80FFFFFF becoming 0x80123456 shows. A full pattern under notPatCopy
// still gives the fore colour, while mode 13 does invert 0xA0 and inks pixels 1 and 3.
TEST(SpanFill32, TransferModes) {
  struct Case {
    const char* name;
    KivoSpanPaint paint;
    uint32_t before;
    uint32_t after[4];  // pixels 0..3 of the row
  } cases[] = {
      {"uniform copy", Paint(patCopy, 0xFF, 0x123456, 0xFFFFFF), 0x80FFFFFF,
       {0x80123456, 0x80123456, 0x80123456, 0x80123456}},
      {"pattern copy uses both colours", Paint(patCopy, 0xA0, 0x000000, 0xFFFFFF), 0xFF777777,
       {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
      {"or leaves clear bits", Paint(patOr, 0xA0, 0x000000, 0xFFFFFF), 0xFF777777,
       {0xFF000000, 0xFF777777, 0xFF000000, 0xFF777777}},
      {"xor complements set bits", Paint(patXor, 0xC0, 0, 0), 0xFF102030, {0xFFEFDFCF, 0xFFEFDFCF, 0xFF102030, 0xFF102030}},
      {"bic draws nothing", Paint(patBic, 0xFF, 0, 0), 0xFF102030, {0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030}},
      {"not-pattern copy of black draws the fore colour", Paint(notPatCopy, 0xFF, 0x010203, 0xFFFFFF), 0xFFFFFFFF,
       {0xFF010203, 0xFF010203, 0xFF010203, 0xFF010203}},
      {"not-pattern or inverts the row byte", Paint(13, 0xA0, 0x000000, 0xFFFFFF), 0xFFFFFFFF,
       {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000}},
  };
  for (const Case& c : cases) {
    uint32_t row[8];
    for (uint32_t& p : row) p = c.before;
    // The arguments after the row are the stride in bytes, here 8 pixels of 4, then left, top,
    // right and bottom with the last two exclusive.
    KivoSpanFill32(row, 32, 0, 0, 4, 1, c.paint);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(row[i], c.after[i]) << c.name << " pixel " << i;
    EXPECT_EQ(row[4], c.before) << c.name << ": nothing past the span";
  }
}

TEST(SpanFill32, AlphaBlendAndHighlight) {
  uint32_t px = 0xFFFFFFFF;
  KivoSpanPaint p = Paint(patCopy, 0xFF, 0x000000, 0xFFFFFF);
  p.foreAlpha = 128;
  KivoSpanFill32(&px, 4, 0, 0, 1, 1, p);
  EXPECT_EQ(px, 0xFF7F7F7Fu) << "(255 x 127 + 0) / 255 = 127";

  // Here op weighs each channel on its own. Red is 255 * 128 / 255 = 128, or 0x80; green and blue
  // have weight 0 and keep the old 0 and 255.
  KivoSpanPaint blend = Paint(kBlendMode, 0xFF, 0xFF0000, 0x000000);
  blend.op = 0x800000;  // half red, nothing of green and blue
  px = 0xFF0000FF;
  KivoSpanFill32(&px, 4, 0, 0, 1, 1, blend);
  EXPECT_EQ(px, 0xFF8000FFu);

  // Highlighting swaps the back colour and the scaled highlight colour.
  KivoSpanPaint hl = Paint(patXor | kHighlightBit, 0xFF, 0, 0xFFFFFF);
  // White is the back colour, 0x123456 is neither of the swapped colours, and black is not the
  // back colour either, so just the first pixel may change.
  uint32_t row[3] = {0xFFFFFFFF, 0xFF123456, 0xFF000000};
  KivoSpanFill32(row, 12, 0, 0, 3, 1, hl);
  // Mean of white is 255: f = 255 / 510 + 0.5 = 1, so the highlight is unscaled.
  EXPECT_EQ(row[0], 0xFF00F080u);
  EXPECT_EQ(row[1], 0xFF123456u);
  KivoSpanFill32(row, 12, 0, 0, 3, 1, hl);
  EXPECT_EQ(row[0], 0xFFFFFFFFu) << "highlighting twice gives the first pixels back";
  EXPECT_EQ(row[2], 0xFF000000u);
}

TEST(SpanFill8, IndexModes) {
  const uint8_t* complement = nullptr;
  // This test has no fixture, so it sets up the graphics state itself, before asking for the
  // complement table.
  InitGraphicsForTest();
  complement = KivoGetComplementTable();
  KivoSpanPaint p{};
  p.foreIndex = 1;
  p.backIndex = 0;
  p.complement = complement;
  for (uint8_t& b : p.pattern.pat) b = 0xF0;
  uint8_t row[8] = {5, 5, 5, 5, 5, 5, 5, 5};
  p.mode = patCopy;
  KivoSpanFill8(row, 8, 0, 0, 8, 1, p);
  EXPECT_EQ(std::vector<uint8_t>(row, row + 8), (std::vector<uint8_t>{1, 1, 1, 1, 0, 0, 0, 0}));
  // The row now holds four 1s and four 0s. The set bits of 0xF0 send the 1s through the table to
  // 0, and the clear bits leave the other four alone.
  p.mode = patXor;
  KivoSpanFill8(row, 8, 0, 0, 8, 1, p);
  EXPECT_EQ(std::vector<uint8_t>(row, row + 8), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0}))
      << "xor takes the complement entry";
  p.mode = kBlendMode;  // no blend at 8 bits: copy
  KivoSpanFill8(row, 8, 0, 0, 8, 1, p);
  EXPECT_EQ(row[0], 1);
  // Unlike at 32 bits, a pixel that differs from the back index 3 changes as well: 1 becomes 10,
  // while 10 becomes 3.
  p.mode = patXor | kHighlightBit;
  p.backIndex = 3;
  row[1] = 10;
  KivoSpanFill8(row, 8, 0, 0, 2, 1, p);
  EXPECT_EQ(row[0], 10);
  EXPECT_EQ(row[1], 3);
}

TEST(SpanFill8, SolidPatternRowsPaintTheSpanOnly) {
  // Rows of the pattern all set or all clear, in copy and or modes, from an
  // odd column over a span that is no multiple of eight.
  struct Case {
    const char* name;
    uint16_t mode;
    uint8_t patternByte;
    uint8_t inside;  // expected inside the span, from 5s
  } cases[] = {
      {"copy of a full row paints the fore index", patCopy, 0xFF, 1},
      {"copy of an empty row paints the back index", patCopy, 0x00, 2},
      {"or of a full row paints the fore index", patOr, 0xFF, 1},
      {"or of an empty row leaves the row", patOr, 0x00, 5},
  };
  for (const Case& c : cases) {
    KivoSpanPaint p{};
    p.mode = c.mode;
    p.foreIndex = 1;
    p.backIndex = 2;
    for (uint8_t& b : p.pattern.pat) b = c.patternByte;
    uint8_t rows[2][24];
    for (auto& r : rows)
      for (uint8_t& v : r) v = 5;
    // The span holds 13 pixels: columns 3 to 7 before a pattern boundary, then the full eight from
    // 8 to 15. The prefilled 5 differs from both indexes, so a stray write or a missed pixel
    // shows.
    KivoSpanFill8(&rows[0][0], 24, 3, 0, 16, 2, p);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 24; ++x)
        EXPECT_EQ(rows[y][x], x >= 3 && x < 16 ? c.inside : 5) << c.name << " at " << x << "," << y;
  }
}

TEST_F(PixelHooks, HooksOnThePortBuffer) {
  TestPort tp(4, 3);
  tp.SetPixel(1, 1, 0xFFFF0000);
  RGBColor c;
  KivoGetPixelHook(1, 1, &c);
  EXPECT_EQ(c.red, 65280) << "255 reads back as 65280";
  EXPECT_EQ(c.green, 0);
  KivoGetPixelHook(40, 1, &c);
  EXPECT_EQ(c.red, 65535) << "outside the buffer reads white";
  // The copied run starts at (0, 1) and lands at (1, 2), so the red pixel moves one column right
  // and one row down.
  KivoCopyRowHook(0, 1, 3, 1, 2);
  EXPECT_EQ(tp.Pixel(2, 2), 0xFFFF0000u);
  EXPECT_EQ(tp.Pixel(1, 1), 0xFFFF0000u);

  // The hook names no port, so it now reads this newer one.
  TestPort grey(3, 3, 8);
  grey.port()->kind = 255;
  grey.SetPixel(0, 0, 255);
  KivoGetPixelHook(0, 0, &c);
  EXPECT_EQ(c.red, 0) << "index 255 of the white-first table is black";
}

TEST_F(PixelHooks, EightBitPortDrawsIndexes) {
  TestPort tp(4, 2, 8);
  ForeColor(redColor);
  KivoRasterFillRect(1, 0, 3, 2);
  // The expected index comes from the library's own table, so the test does not depend on its
  // numbering.
  const uint8_t red = static_cast<uint8_t>(KivoGetColorConstantTable(0)[redColor >> 5]);
  EXPECT_EQ(tp.Pixel(0, 0), 0u);
  EXPECT_EQ(tp.Pixel(1, 0), red);
  EXPECT_EQ(tp.Pixel(2, 1), red);
  EXPECT_EQ(tp.Pixel(3, 1), 0u);
}

}  // namespace
