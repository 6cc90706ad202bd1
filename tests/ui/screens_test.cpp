// Tests of the device list, the screen rectangles, fitting to the screens and the display scale.
#include "toolkit/ui/screens.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/support/fake_screens.h"

namespace {

// Each test starts with an empty screen list, because gFakeScreens is one global shared by every
// test; a test that wants screens fills it itself.
class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFakeScreens.clear();
    KivoSetScreenSource(&kFakeScreens);
  }
  void TearDown() override { KivoSetScreenSource(nullptr); }
};

// Rect runs top, left, bottom, right, while gFakeScreens entries run x, y, width, height: the
// screen {1920, 0, 1280, 1024} covers R(0, 1920, 1024, 3200).
Rect R(int16_t top, int16_t left, int16_t bottom, int16_t right) { return Rect{top, left, bottom, right}; }
bool Same(const Rect& a, const Rect& b) { return EqualRect(&a, &b); }

TEST_F(ScreensTest, NoScreensGiveTheDefaultScreen) {
  EXPECT_EQ(GetMainDevice(), nullptr);
  EXPECT_EQ(SystemDependantInitScreens(true), 0);
  EXPECT_TRUE(Same(KivoMainScreenBounds(), R(0, 0, 1000, 1600)));
  EXPECT_TRUE(Same(KivoDesktopBounds(), R(0, 0, 1000, 1600)));
  // The default rectangle serves for bounds and fitting only: no point lies on a real screen, so
  // the height is 0, not 1000.
  EXPECT_EQ(KivoGetScreenHeightAtPoint(5, 5), 0);
  EXPECT_EQ(KivoScreensChanged(), 0) << "no list: nothing to compare";
  Rect r = R(-50, -50, 1200, 2000);
  EXPECT_EQ(KivoFitRectToScreen(&r), 1000);
  EXPECT_TRUE(Same(r, R(0, 0, 1000, 1600)));
  EXPECT_FLOAT_EQ(KivoMeasureDisplayScale(), 1.0f);
}

TEST_F(ScreensTest, TwoScreensSideBySide) {
  gFakeScreens = {{0, 0, 1920, 1080, 0, 32, 1920, 1048, 1.0f, 24}, {1920, 0, 1280, 1024, 1920, 0, 1280, 1024, 2.0f, 24}};
  // The list was filled after SetUp installed the source and no init call follows, so
  // GetMainDevice has to read the screens on demand.
  GDHandle main = GetMainDevice();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(Same((*main)->gdRect, R(0, 0, 1080, 1920)));
  GDHandle second = GetNextDevice(main);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ((*second)->gdIndex, 1);
  EXPECT_EQ(GetNextDevice(second), nullptr);
  EXPECT_TRUE(Same(KivoDesktopBounds(), R(0, 0, 1080, 3200)));
  EXPECT_EQ(KivoGetScreenHeightAtPoint(2000, 10), 1024);
  EXPECT_EQ(KivoGetScreenHeightAtPoint(4000, 10), 0);
  // The screens join at x = 1920, so this rectangle meets both and list order decides.
  Rect across = R(500, 1900, 600, 1950);
  EXPECT_EQ(KivoGetDeviceForRect(&across), main) << "the first screen it meets";

  struct Case {
    const char* name;
    Rect in, out;
    int16_t visibleBottom;
  };
  // Edges are clipped, the rectangle is not moved: under the panel a top of 0 becomes 32 while the
  // bottom stays 50. The right edge stops at 1920 + 1280 = 3200.
  const Case cases[] = {
      {"inside stays", R(100, 100, 200, 200), R(100, 100, 200, 200), 1080},
      {"under the panel", R(0, 10, 50, 60), R(32, 10, 50, 60), 1080},
      {"past the right of the desktop", R(100, 3000, 200, 3500), R(100, 3000, 200, 3200), 1024},
      {"left of the desktop", R(100, -40, 200, 40), R(100, 0, 200, 40), 1080},
      {"off every screen: the main one", R(2000, 100, 2100, 200), R(2000, 100, 1080, 200), 1080},
  };
  for (const Case& c : cases) {
    Rect r = c.in;
    EXPECT_EQ(KivoFitRectToScreen(&r), c.visibleBottom) << c.name;
    EXPECT_TRUE(Same(r, c.out)) << c.name;
  }
  EXPECT_FLOAT_EQ(KivoMeasureDisplayScale(), 2.0f);
  EXPECT_FLOAT_EQ(KivoGetDisplayScaleF(), 2.0f);

  EXPECT_EQ(KivoScreensChanged(), 0);
  gFakeScreens[1].width = 1024;
  EXPECT_EQ(KivoScreensChanged(), 1);
  // The source now has one screen but the kept list still has two, as the unforced init below
  // shows; the forced one reads the source again.
  gFakeScreens.pop_back();
  EXPECT_EQ(KivoScreensChanged(), 1);
  EXPECT_EQ(SystemDependantInitScreens(false), 1) << "kept without force";
  EXPECT_NE(GetNextDevice(GetMainDevice()), nullptr);
  EXPECT_EQ(SystemDependantInitScreens(true), 1);
  EXPECT_EQ(GetNextDevice(GetMainDevice()), nullptr);
}

// The scale is a resolution's width over the UI width that follows it, 2880 / 1440 = 2. The
// largest ratio wins, and 1 is the answer when no pair can be computed.
TEST(DisplayReport, ScaleTable) {
  struct Case {
    const char* name;
    const char* report;
    float scale;
  };
  const Case cases[] = {
      {"retina", "Resolution: 2880 x 1800\n UI Looks like: 1440 x 900\n", 2.0f},
      {"same sizes", "Resolution: 1920 x 1080\nUI Looks like: 1920 x 1080\n", 1.0f},
      {"the largest of two", "Resolution: 1920 x 1080\nUI Looks like: 1920 x 1080\nResolution: 3000 x 2000\nUI Looks like: 1500 x 1000\n", 2.0f},
      {"a logical width of 0 does not divide", "Resolution: 2880 x 1800\nUI Looks like: 0 x 900\n", 1.0f},
      {"no UI line", "Resolution: 2880 x 1800\n", 1.0f},
      {"UI line belongs to the next resolution", "Resolution: 100 x 100\nResolution: 2000 x 1000\nUI Looks like: 1000 x 500\n", 2.0f},
      {"damaged numbers", "Resolution: x\nUI Looks like: 10 x\n", 1.0f},
      {"nothing", "", 1.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(KivoDisplayScaleFromReport(c.report), c.scale) << c.name;
  EXPECT_FLOAT_EQ(KivoDisplayScaleFromReport(nullptr), 1.0f);
}

TEST(MenuBar, HeightFromTheThemeElse32) {
  EXPECT_EQ(GetMBarHeight(), 32);
  KivoSetMenuBarHeightProc([](int16_t* h) -> OSErr {
    *h = 24;
    return noErr;
  });
  EXPECT_EQ(GetMBarHeight(), 24);
  // This proc fails without writing a height, so 32 must come from the fallback and the earlier 24
  // must not linger.
  KivoSetMenuBarHeightProc([](int16_t*) -> OSErr { return -1; });
  EXPECT_EQ(GetMBarHeight(), 32);
  KivoSetMenuBarHeightProc(nullptr);
}

}  // namespace
