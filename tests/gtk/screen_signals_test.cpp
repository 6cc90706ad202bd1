// Tests of the screen-change signals of the native window layer: both GDK signals of one change reach the window layer once, when GTK is idle, with the size asked of the screens; without screens the desktop keeps the headless default.
#include <gtest/gtest.h>

#include <glib.h>

#include "tests/gtk/support/idle_sources.h"
#include "tests/ui/support/fake_screens.h"
#include "tests/ui/support/window_fixture.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/gtk/native_windows.h"
#include "toolkit/ui/screens.h"

namespace {

class ScreenSignals : public WindowLayer {
 protected:
  void SetUp() override {
    WindowLayer::SetUp();
    gFakeScreens.clear();
    KivoSetScreenSource(&kFakeScreens);
    KivoForgetScreenSize();
  }
  void TearDown() override {
    RunIdleSources();
    KivoSetScreenSource(nullptr);
    KivoResetScreens();
    KivoForgetScreenSize();
    WindowLayer::TearDown();
  }
  static bool ScreenIs(const Rect& r) { return EqualRect(&qd.screenBits.bounds, &r); }
};

TEST_F(ScreenSignals, BothSignalsOfOneChangeResizeTheDesktopOnceWhenIdle) {
  gFakeScreens = {{0, 0, 800, 600, 0, 0, 800, 600, 1.0f, 24}};
  KivoGtkOnScreenChanged(nullptr, nullptr);  // "size-changed"
  KivoGtkOnScreenChanged(nullptr, nullptr);  // "monitors-changed" of the same change
  EXPECT_TRUE(ScreenIs(Rect{0, 0, 768, 1024})) << "nothing happens before GTK is idle";
  EXPECT_EQ(RunIdleSources(), 1);
  EXPECT_TRUE(ScreenIs(Rect{0, 0, 600, 800}));
  EXPECT_TRUE(EqualRect(&KivoGetDesktopPort()->portRect, &qd.screenBits.bounds));

  // A second change: a wider screen and a second one beside it. The desktop
  // is their union, not the first change's size kept in a cache.
  gFakeScreens = {{0, 0, 1280, 1024, 0, 0, 1280, 1024, 1.0f, 24}, {1280, 0, 640, 480, 1280, 0, 640, 480, 1.0f, 24}};
  KivoGtkOnScreenChanged(nullptr, nullptr);
  EXPECT_EQ(RunIdleSources(), 1);
  EXPECT_TRUE(ScreenIs(Rect{0, 0, 1024, 1920}));
  // The menu bar follows the new width.
  WindowPtr w = nullptr;
  EXPECT_EQ(FindWindow(Point{5, 1900}, &w), inMenuBar);

  // A window zoomed after the change takes the new screen's work area.
  const Rect bounds{200, 200, 300, 400};
  WindowPtr doc = KivoNewWindowRecord(nullptr, &bounds, "", true, 8, kInFrontOfAll, true, 0, 8);
  ASSERT_NE(doc, nullptr);
  ZoomWindow(doc, inZoomOut, false);
  Rect r;
  KivoGetWindowContentRect(doc, &r);
  EXPECT_EQ(r.bottom, 1024 - 1);
  EXPECT_EQ(r.right, 1280 - 1);
  DisposeWindow(doc);
}

TEST_F(ScreenSignals, WithoutScreensTheDesktopTakesTheHeadlessDefault) {
  KivoScreenChanged(-1, -1);
  EXPECT_TRUE(ScreenIs(Rect{0, 0, 1000, 1600}));
  EXPECT_EQ(RunIdleSources(), 0) << "nothing left waiting";
}

}  // namespace
