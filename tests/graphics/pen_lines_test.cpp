// Pen state, line verbs and the clipped span engine, checked pixel by pixel on tiny ports.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "tests/graphics/support/test_port.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"

namespace {

// Draws lines, frames and spans on ports of a few pixels and compares the result with a text
// picture, a bitmap model or single pixels. SetUp prepares the graphics state before each test;
// the test then builds its TestPort, and the drawing calls act on that port without naming it.
// Where a test compares several pictures, it clears the port in between so that earlier ink does
// not count. The recording test reads the bytes of a picture instead of pixels.
class PenLines : public ::testing::Test {
 protected:
  void SetUp() override { InitGraphicsForTest(); }
};

// The expected picture agrees with column = floor((y + 0.5) * 3 / 10): row 2 gives 0.75 and stays
// in column 0, row 3 gives 1.05 and moves to column 1. The end point is inked too, in row 10.
TEST_F(PenLines, SteepLineCoversOneRunPerColumn) {
  TestPort tp(5, 12);
  MoveTo(0, 0);
  LineTo(3, 10);
  EXPECT_EQ(tp.Ascii(), AsciiOf({"#....", "#....", "#....", ".#...", ".#...", ".#...", ".#...", "..#..", "..#..",
                                 "..#..", "...#.", "....."}));
  EXPECT_EQ(tp.port()->pnLoc.h, 3);
  EXPECT_EQ(tp.port()->pnLoc.v, 10);
  tp.WritePng("line_steep");
}

TEST_F(PenLines, ShallowLinesBothWays) {
  TestPort tp(12, 4);
  MoveTo(0, 0);
  LineTo(10, 3);
  EXPECT_EQ(tp.Ascii(), AsciiOf({"###.........", "...####.....", ".......###..", "..........#."}));
  tp.Clear(0xFFFFFFFF);
  // Going left must give the mirror image of the first line, again with runs of 3, 4, 3 and 1
  // pixels.
  MoveTo(10, 0);
  LineTo(0, 3);
  EXPECT_EQ(tp.Ascii(), AsciiOf({"........###.", "....####....", ".###........", "#..........."}));
}

TEST_F(PenLines, DotsFramesAndPenSizes) {
  TestPort tp(6, 6);
  MoveTo(2, 3);
  LineTo(2, 3);
  EXPECT_EQ(tp.Ascii(), AsciiOf({"......", "......", "......", "..#...", "......", "......"})) << "a line to itself is a dot";
  tp.Clear(0xFFFFFFFF);
  KivoRasterFrameRect(0, 0, 2, 2);
  EXPECT_EQ(tp.Ascii(), AsciiOf({"##....", "##....", "......", "......", "......", "......"}));
  tp.Clear(0xFFFFFFFF);
  // The arguments run left, top, right, bottom, with right and bottom exclusive: the ink lies in
  // columns 1 to 5 and rows 1 to 4.
  KivoRasterFrameRect(1, 1, 6, 5);
  EXPECT_EQ(tp.Ascii(), AsciiOf({"......", ".#####", ".#...#", ".#...#", ".#####", "......"}));
  tp.Clear(0xFFFFFFFF);
  // The pen hangs right and down from its location, so positions 1 to 3 with a width of 2 reach
  // columns 1 to 4.
  PenSize(2, 3);
  MoveTo(1, 1);
  LineTo(3, 1);
  EXPECT_EQ(tp.Ascii(), AsciiOf({"......", ".####.", ".####.", ".####.", "......", "......"}));
}

TEST_F(PenLines, HiddenPenAndFloatPen) {
  TestPort tp(4, 4);
  KivoPort* port = tp.port();
  port->penLocH = 1.25f;
  port->penLocV = 2.5f;
  HidePen();
  LineTo(3, 3);
  EXPECT_EQ(tp.Ascii(), AsciiOf({"....", "....", "....", "...."}));
  EXPECT_EQ(port->pnLoc.h, 3);
  EXPECT_FLOAT_EQ(port->penLocH, 1.25f) << "only the integer pen moves";
  ShowPen();
  Move(1, 1);
  EXPECT_FLOAT_EQ(port->penLocH, 2.25f) << "Move keeps the fraction";
  MoveTo(1, 1);
  EXPECT_FLOAT_EQ(port->penLocH, 1.0f) << "MoveTo discards it";
}

TEST_F(PenLines, LinesNearTheCoordinateLimitsStayOnTheirSlope) {
  TestPort tp(20, 20);
  // The distance is 60000 on both axes, more than a signed 16-bit value holds, so the slope has to
  // be worked out in a wider type.
  MoveTo(-30000, -30000);
  LineTo(30000, 30000);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ((tp.Pixel(x, y) & 0xFFFFFF) == 0, x == y) << x << "," << y;
  tp.Clear(0xFFFFFFFF);
  MoveTo(32000, -32000);
  LineTo(-32000, 32000);
  // Slope -1 through (0, 0): the port shows nothing of it but the corner.
  int ink = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ink += (tp.Pixel(x, y) & 0xFFFFFF) == 0;
  EXPECT_LE(ink, 2);
}

TEST_F(PenLines, SpansClippedByComplexRegions) {
  const uint32_t seed = 77;
  std::mt19937 rng(seed);
  for (int c = 0; c < 40; ++c) {
    TestPort tp(40, 40);
    // A clip of random rectangles with holes; the model paints the same.
    std::vector<uint8_t> model(40 * 40, 0);
    RgnHandle clip = NewRgn(), piece = NewRgn();
    std::uniform_int_distribution<int> coord(-5, 44), size(1, 20);
    // Four rectangles are added before two holes are cut. The model overwrites its pixels in the
    // same order, so both sides agree where pieces overlap.
    for (int i = 0; i < 6; ++i) {
      const int l = coord(rng), t = coord(rng), r = l + size(rng), b = t + size(rng);
      SetRectRgn(piece, l, t, r, b);
      const bool hole = i >= 4;
      if (hole) DiffRgn(clip, piece, clip);
      else UnionRgn(clip, piece, clip);
      for (int y = std::max(t, 0); y < std::min(b, 40); ++y)
        for (int x = std::max(l, 0); x < std::min(r, 40); ++x) model[y * 40 + x] = hole ? 0 : 1;
    }
    SetClip(clip);
    // Thick lines and a filled rect cover the whole port between them.
    PenSize(7, 5);
    // The pen is 5 high and the lines start 5 rows apart, at -4, 1, 6 and so on to 41, each
    // dropping one row on its way. Neighbouring bands therefore meet without a gap.
    for (int v = -4; v < 44; v += 5) {
      MoveTo(-6, static_cast<int16_t>(v));
      LineTo(44, static_cast<int16_t>(v + 1));
    }
    PenNormal();
    KivoRasterFillRect(30, 0, 40, 40);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        ASSERT_EQ((tp.Pixel(x, y) & 0xFFFFFF) == 0, model[y * 40 + x] != 0)
            << "seed " << seed << " case " << c << " at " << x << "," << y;
    if (c == 0) tp.WritePng("spans_clipped_by_region");
    DisposeRgn(clip);
    DisposeRgn(piece);
  }
}

TEST_F(PenLines, ScaleTwoSpanCoversFourPixels) {
  TestPort tp(3, 3, 32, 2);
  MoveTo(0, 0);
  LineTo(0, 0);
  EXPECT_EQ(tp.Ascii(), AsciiOf({"##....", "##....", "......", "......", "......", "......"}));
  RGBColor c;
  GetCPixel(1, 0, &c);
  EXPECT_EQ(c.red, 0) << "GetCPixel reads unscaled pixel coordinates";
  GetCPixel(2, 0, &c);
  // A white channel of 255 reads back as 255 * 256 = 65280, which tells a real white pixel from
  // the 65535 answered outside.
  EXPECT_EQ(c.red, 65280);
  GetCPixel(50, 50, &c);
  EXPECT_EQ(c.red, 65535) << "outside the clip's box answers white";
}

TEST_F(PenLines, RecordingPenChangesAndTheAlphaComment) {
  TestPort tp(4, 4);
  KivoPort* port = tp.port();
  const Rect frame{0, 0, 4, 4};
  Handle picture = KivoGetGraphicsHooks().openPicture(&frame);
  ASSERT_NE(picture, nullptr);
  port->foreAlpha = 100;
  PenNormal();
  EXPECT_EQ(port->foreAlpha, 100) << "while recording the fore alpha goes into a comment";
  const int32_t afterFirst = port->picRecording.used;
  PenMode(patCopy);  // same value again: not recorded
  EXPECT_EQ(port->picRecording.used, afterFirst);
  // The handle is dereferenced after the last recording call, since a handle's block may move when
  // it grows. Opcodes take two bytes, high byte first, so 0x07 sits at 10 and 11 and its data at
  // 12 to 15.
  const auto* bytes = reinterpret_cast<const uint8_t*>(*picture);
  // 10-byte header, then 0x07 (4 bytes), 0x08 (2), 0x09 (8), 0xA1 (5).
  EXPECT_EQ(bytes[10], 0);
  EXPECT_EQ(bytes[11], 0x07);
  EXPECT_EQ(bytes[16], 0);
  EXPECT_EQ(bytes[17], 0x08);
  EXPECT_EQ(bytes[20], 0);
  EXPECT_EQ(bytes[21], 0x09);
  EXPECT_EQ(bytes[30], 0);
  EXPECT_EQ(bytes[31], 0xA1);
  int16_t kind;
  std::memcpy(&kind, bytes + 32, 2);
  EXPECT_EQ(kind, 5480);
  EXPECT_EQ(bytes[36], 255);
  KivoGetGraphicsHooks().closePicture();
  DisposeHandle(picture);
  EXPECT_EQ(port->picRecording.picture, nullptr);
}

}  // namespace
