// Drawing helpers: shapes from CreatePathFromShape (frames, plain and gradient fills), region verbs of anti-aliased ports, rotated bounds.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/graphics/support/test_port.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/pictures/pictures.h"

namespace {

class Helpers : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraphicsForTest();
    KivoInstallPictureHooks();
  }
  void TearDown() override { KivoResetGraphicsHooks(); }
};

int Red(uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }

TEST_F(Helpers, PlainFillsFramesAndBadKinds) {
  TestPort port(40, 30);
  port.port()->quickDrawMode = 0;
  const Rect r{5, 5, 25, 35};
  KivoFillRectGreyF(&r, 0.5f);
  EXPECT_NEAR(Red(port.Pixel(20, 15)), 0x7F, 2);
  EXPECT_EQ(port.Pixel(2, 2), 0xFFFFFFFFu);
  port.Clear(0xFFFFFFFFu);
  // A frame of width 4 leaves the inside untouched.
  KivoFrameRectGreyF(&r, 4.0f, 0.0f);
  EXPECT_EQ(port.Pixel(20, 15), 0xFFFFFFFFu);
  EXPECT_EQ(port.Pixel(6, 15), 0xFF000000u);
  port.Clear(0xFFFFFFFFu);
  // A negative radius rounds the shorter side fully: the corners stay white.
  KivoFillRoundRectGreyF(&r, -1.0f, 0.0f);
  port.WritePng("helpers-round-rect");
  EXPECT_EQ(port.Pixel(20, 15), 0xFF000000u);
  EXPECT_EQ(port.Pixel(5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(port.Pixel(6, 24), 0xFFFFFFFFu);
  // Empty rects draw nothing; unsupported kinds are logged and skipped.
  port.Clear(0xFFFFFFFFu);
  const Rect empty{5, 5, 5, 35};
  KivoFillRectGreyF(&empty, 0.0f);
  const KivoShapeRecord shape{{5, 5, 35, 25}, 0};
  KivoShapeStyle style{};
  style.fillKind = 1;
  testing::internal::CaptureStderr();
  CreatePathFromShape(2, &shape, 1, &style);
  const std::string log = testing::internal::GetCapturedStderr();
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(port.Pixel(x, y), 0xFFFFFFFFu);
  (void)log;
}

TEST_F(Helpers, GradientsRunHalfByHalf) {
  TestPort port(40, 30);
  port.port()->quickDrawMode = 0;
  const Rect r{0, 0, 30, 40};
  // Two greys: black to mid grey on the left half, mid grey to white on the right.
  KivoFillRectGradientF(1, &r, 0.0f, 1.0f);
  port.WritePng("helpers-gradient");
  EXPECT_LT(Red(port.Pixel(0, 15)), 10);
  EXPECT_NEAR(Red(port.Pixel(20, 15)), 0x7F, 8);
  EXPECT_GT(Red(port.Pixel(39, 15)), 245);
  EXPECT_EQ(port.Pixel(10, 0), port.Pixel(10, 29));  // horizontal: the same down a column
  port.Clear(0xFFFFFFFFu);
  // Four greys vertically: each half its own ramp, with a step at the middle.
  KivoFillRoundRectGradientF(0, &r, 0.0f, 0.0f, 0.2f, 1.0f, 1.0f);
  EXPECT_NEAR(Red(port.Pixel(20, 14)), 51, 10);
  EXPECT_NEAR(Red(port.Pixel(20, 16)), 255, 12);
  EXPECT_EQ(port.Pixel(0, 29), 0xFFFFFFFFu);  // the rounded corner is not painted
}

TEST_F(Helpers, RegionVerbsOfAntiAliasedPortsDrawRaster) {
  TestPort port(20, 20);
  port.port()->quickDrawMode = 0;
  RgnHandle rgn = NewRgn();
  SetRectRgn(rgn, 2, 3, 7, 9);
  KivoRecordingPaintRgn(rgn);
  EXPECT_EQ(port.port()->quickDrawMode, 0);
  EXPECT_EQ(port.Pixel(2, 3), 0xFF000000u);
  EXPECT_EQ(port.Pixel(6, 8), 0xFF000000u);
  EXPECT_EQ(port.Pixel(7, 8), 0xFFFFFFFFu);
  KivoRecordingInvertRgn(rgn);
  KivoRecordingFrameRgn(rgn);
  EXPECT_EQ(port.Pixel(4, 5), 0xFFFFFFFFu);
  EXPECT_EQ(port.Pixel(2, 3), 0xFF000000u);
  KivoRecordingEraseRgn(rgn);
  EXPECT_EQ(port.Pixel(2, 3), 0xFFFFFFFFu);
  DisposeRgn(rgn);
}

TEST_F(Helpers, RotatedRectBounds) {
  const Rect r{0, 0, 10, 20};  // top, left, bottom, right
  const Rect same = KivoRotateRectBounds(&r, 0.0f, 0);
  EXPECT_EQ(same.left, -1);
  EXPECT_EQ(same.top, -1);
  EXPECT_EQ(same.right, 21);
  EXPECT_EQ(same.bottom, 11);
  // A quarter turn about the top-left corner: the rect stands up above it.
  const Rect up = KivoRotateRectBounds(&r, 90.0f, 0);
  EXPECT_NEAR(up.left, -1, 1);
  EXPECT_NEAR(up.right, 11, 1);
  EXPECT_NEAR(up.top, -21, 1);
  EXPECT_NEAR(up.bottom, 1, 1);
  TestPort port(10, 10);
  EXPECT_EQ(KivoDrawOffscreenInFrame(&r, nullptr), 1);
  EXPECT_EQ(port.port()->frameMode, 0);
}

}  // namespace
