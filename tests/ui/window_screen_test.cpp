// Tests of a change of the screen size: the desktop and screen ports, the screen bit map, and the desktop background redrawn at the new size.
#include <gtest/gtest.h>

#include "tests/ui/support/fake_screens.h"
#include "tests/ui/support/window_fixture.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/ui/screens.h"

namespace {

class ScreenChangeTest : public WindowLayer {
 protected:
  void SetUp() override {
    WindowLayer::SetUp();
    gFakeScreens.clear();
    KivoSetScreenSource(&kFakeScreens);
  }
  void TearDown() override {
    KivoSetScreenSource(nullptr);
    KivoResetScreens();
    WindowLayer::TearDown();
  }
  static bool Same(const Rect& a, const Rect& b) { return EqualRect(&a, &b); }
};

TEST_F(ScreenChangeTest, TheDesktopAndTheScreenTakeTheNewSize) {
  KivoPort* desktop = KivoGetDesktopPort();
  desktop->fgColor = redColor;
  desktop->rgbBkColor = RGBColor{1, 2, 3};
  struct Case {
    int32_t width, height;
    Rect expected;
  };
  const Case cases[] = {
      {800, 600, Rect{0, 0, 600, 800}},
      {1600, 1000, Rect{0, 0, 1000, 1600}},
      {0, 0, Rect{0, 0, 0, 0}},  // no screen
      {40000, 20, Rect{0, 0, 20, 32000}},
  };
  for (const Case& c : cases) {
    KivoScreenChanged(c.width, c.height);
    EXPECT_TRUE(Same(desktop->portRect, c.expected)) << c.width;
    EXPECT_TRUE(Same(qd.screenBits.bounds, c.expected)) << c.width;
    EXPECT_TRUE(Same(KivoGetScreenPort()->portRect, c.expected)) << c.width;
  }
  EXPECT_EQ(desktop->fgColor, blackColor);
  EXPECT_EQ(desktop->bkColor, whiteColor);
  EXPECT_EQ(desktop->rgbBkColor.red, 65535);
  // Asked of the screens: the desktop is their union.
  gFakeScreens = {{0, 0, 1024, 768, 0, 0, 1024, 768, 1.0f, 24}, {1024, 0, 1280, 1024, 1024, 0, 1280, 1024, 1.0f, 24}};
  KivoScreenChanged(-1, -1);
  EXPECT_TRUE(Same(qd.screenBits.bounds, Rect{0, 0, 1024, 2304}));
  // The menu bar runs across the new width: a point far right is in it.
  WindowPtr w = nullptr;
  EXPECT_EQ(FindWindow(Point{5, 2200}, &w), inMenuBar);
}

TEST_F(ScreenChangeTest, ADesktopWithABackingIsRedrawnAtTheNewSize) {
  KivoPort* desktop = KivoGetDesktopPort();
  const KivoPort saved = *desktop;
  KivoOpenPortWithScale(desktop, 1);
  desktop->portRect = Rect{0, 0, 50, 60};
  KivoSetPortBufferSize(desktop, 60, 50, 0, 0, true);
  KivoScreenChanged(120, 90);
  SetPort(desktop);
  RGBColor corner{}, middle{};
  GetCPixel(119, 89, &corner);
  GetCPixel(30, 30, &middle);
  // The plain desktop colour everywhere, the new corner too.
  EXPECT_EQ(corner.red >> 8, 0x4A);
  EXPECT_EQ(corner.green >> 8, 0x5A);
  EXPECT_EQ(corner.blue >> 8, 0x6A);
  EXPECT_EQ(middle.red, corner.red);
  // The same size again draws nothing.
  ForeColor(redColor);
  const Rect spot{10, 10, 20, 20};
  PaintRect(&spot);
  RGBColor painted{};
  GetCPixel(15, 15, &painted);
  KivoScreenChanged(120, 90);
  SetPort(desktop);
  RGBColor after{};
  GetCPixel(15, 15, &after);
  EXPECT_EQ(after.red, painted.red);
  EXPECT_EQ(after.blue, painted.blue);
  ClosePort(desktop);
  *desktop = saved;
}

}  // namespace
